// An RGBA picture of the gauge in its own pixels: what the host has drawn,
// transparent (alpha 0) wherever nothing has been drawn.

export class Surface {
    constructor(width, height) {
        this.width = width;
        this.height = height;
        this.pixels = new Uint8ClampedArray(width * height * 4);
    }

    clear() { this.pixels.fill(0); }

    setPixel(x, y, rgba) {
        if (x < 0 || y < 0 || x >= this.width || y >= this.height) return;
        const at = (y * this.width + x) * 4;
        this.pixels[at] = rgba[0];
        this.pixels[at + 1] = rgba[1];
        this.pixels[at + 2] = rgba[2];
        this.pixels[at + 3] = rgba[3];
    }

    fillBox(box, rgba) {
        for (let y = box.y; y < box.y + box.height; ++y)
            for (let x = box.x; x < box.x + box.width; ++x) this.setPixel(x, y, rgba);
    }

    // Copies `image` ({width, height, pixels} RGBA) with its top-left corner
    // at (x, y); with `transparent`, pure black pixels are left out.
    blit(image, x, y, transparent) {
        for (let row = 0; row < image.height; ++row) {
            for (let column = 0; column < image.width; ++column) {
                const at = (row * image.width + column) * 4;
                const p = image.pixels;
                if (transparent && p[at] === 0 && p[at + 1] === 0 && p[at + 2] === 0) continue;
                this.setPixel(x + column, y + row, [p[at], p[at + 1], p[at + 2], 255]);
            }
        }
    }
}

// A Win32 colour 0x00BBGGRR as opaque RGBA.
export function rgbaOfWin32Colour(colour) {
    return [colour & 0xff, (colour >>> 8) & 0xff, (colour >>> 16) & 0xff, 255];
}

export function boxContains(box, x, y) {
    return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}
