// Reads the PNG files the desk host writes (8 bits a sample, RGB or RGBA,
// not interlaced) into RGBA pixels, for comparing them with the page's.
import zlib from "node:zlib";

const kChannels = {
    2: 3,
    6: 4
};  // colour type: samples a pixel

// The filter's predictor of PNG, from the left (a), above (b) and upper left (c) bytes.
function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

export function readPng(bytes) {
    let width = 0, height = 0, channels = 0;
    const data = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const type = bytes.toString("latin1", at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            channels = kChannels[body[9]];
            if (body[8] !== 8 || channels === undefined || body[12] !== 0)
                throw new Error("readPng: only 8-bit RGB or RGBA, not interlaced");
        }
        if (type === "IDAT") data.push(body);
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const rows = new Uint8Array(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        for (let i = 0; i < stride; ++i) {
            const x = raw[y * (stride + 1) + 1 + i];
            const a = i >= channels ? rows[y * stride + i - channels] : 0;
            const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
            const c = i >= channels && y > 0 ? rows[(y - 1) * stride + i - channels] : 0;
            const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
            rows[y * stride + i] = (x + predicted) & 0xff;
        }
    }
    const pixels = new Uint8Array(width * height * 4);
    for (let p = 0; p < width * height; ++p) {
        pixels.set(rows.subarray(p * channels, p * channels + channels), p * 4);
        if (channels === 3) pixels[p * 4 + 3] = 255;
    }
    return { width, height, pixels };
}
