// The page's text rasteriser: Liberation Mono, shipped with the page and
// loaded from its bytes, drawn by the browser's canvas and then put down in
// two levels, each pixel text or not, as a 1998 panel draws text. The panel
// asks for "Courier New"; Liberation Mono is its metric twin, as a desk's font
// matching would give it.

export const kReadoutFamily = "OXR Liberation Mono";

// Loads the font from its bytes, or from a CSS url(), and adds it to the
// document's fonts.
export async function loadReadoutFont(source) {
    const face = new FontFace(kReadoutFamily, source, { style: "normal", weight: "400" });
    await face.load();
    document.fonts.add(face);
    return face;
}

function context2d(width, height) {
    const canvas = typeof OffscreenCanvas === "function" ?
        new OffscreenCanvas(width, height) :
        Object.assign(document.createElement("canvas"), { width, height });
    return canvas.getContext("2d", { willReadFrequently: true });
}

// One measuring context for every opened font, its font set only when a
// measurement needs another size; the metrics of single characters kept by
// size, since every install sizes the text afresh through the same sizes.
let measure = null;
let measureSize = 0;
const characterMetrics = new Map();  // `${size} ${character}` -> TextMetrics

function measured(text, size) {
    const single = text.length === 1;
    const key = `${size} ${text}`;
    if (single && characterMetrics.has(key)) return characterMetrics.get(key);
    measure ??= context2d(1, 1);
    if (measureSize !== size) {
        measure.font = `${size}px "${kReadoutFamily}"`;
        measureSize = size;
    }
    const metrics = measure.measureText(text);
    if (single) characterMetrics.set(key, metrics);
    return metrics;
}

export const canvasRasteriser = {
    open() {
        let size = 1;
        const setFont = (ctx) => {
            ctx.font = `${size}px "${kReadoutFamily}"`;
        };
        return {
            family: "Liberation Mono",
            setPixelSize(pixels) { size = pixels; },
            pixelSize() { return size; },
            advance(c) { return Math.round(measured(c, size).width); },
            textWidth(text) { return Math.round(measured(text, size).width); },
            ascent() { return Math.ceil(measured("0", size).fontBoundingBoxAscent); },
            lineHeight() {
                const m = measured("0", size);
                return Math.ceil(m.fontBoundingBoxAscent) + Math.ceil(m.fontBoundingBoxDescent);
            },
            // The line with its left end at x and its baseline at `baseline`, inside `clip` only.
            draw(surface, text, x, baseline, rgba, clip) {
                if (clip.width <= 0 || clip.height <= 0) return;
                const ctx = context2d(clip.width, clip.height);
                setFont(ctx);
                ctx.fillStyle = "#fff";
                ctx.textBaseline = "alphabetic";
                ctx.fillText(text, x - clip.x, baseline - clip.y);
                const coverage = ctx.getImageData(0, 0, clip.width, clip.height).data;
                for (let y = 0; y < clip.height; ++y) {
                    for (let column = 0; column < clip.width; ++column) {
                        if (coverage[(y * clip.width + column) * 4 + 3] >= 128)
                            surface.setPixel(clip.x + column, clip.y + y, rgba);
                    }
                }
            },
        };
    },
};
