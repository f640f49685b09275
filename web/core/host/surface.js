// An RGBA picture of the gauge in its own pixels: what the host has drawn,
// transparent (alpha 0) wherever nothing has been drawn.

export class Surface {
    constructor(width, height) {
        this.width = width;
        this.height = height;
        this.pixels = new Uint8ClampedArray(width * height * 4);
        this.changes = 0;  // drawing calls so far: a viewer copies the picture again once it has moved on
    }

    clear() {
        ++this.changes;
        this.pixels.fill(0);
    }

    setPixel(x, y, rgba) {
        ++this.changes;
        if (x < 0 || y < 0 || x >= this.width || y >= this.height) return;
        const at = (y * this.width + x) * 4;
        this.pixels[at] = rgba[0];
        this.pixels[at + 1] = rgba[1];
        this.pixels[at + 2] = rgba[2];
        this.pixels[at + 3] = rgba[3];
    }

    // The box's part inside the picture, in whole pixels, as setPixel would
    // keep pixel by pixel. The loops below write the pixels themselves: a
    // call and a colour array a pixel cost the page's start-up dearly.
    fillBox(box, rgba) {
        const [r, g, b, a] = rgba;
        ++this.changes;
        for (let y = Math.max(box.y, 0); y < Math.min(box.y + box.height, this.height); ++y) {
            for (let x = Math.max(box.x, 0); x < Math.min(box.x + box.width, this.width); ++x) {
                const at = (y * this.width + x) * 4;
                this.pixels[at] = r;
                this.pixels[at + 1] = g;
                this.pixels[at + 2] = b;
                this.pixels[at + 3] = a;
            }
        }
    }

    // Copies `image` ({width, height, pixels} RGBA) with its top-left corner
    // at (x, y), opaque, inside the picture only; with `transparent`, pure
    // black pixels are left out.
    blit(image, x, y, transparent) {
        const p = image.pixels;
        ++this.changes;
        const columns = [Math.max(0, -x), Math.min(image.width, this.width - x)];
        for (let row = Math.max(0, -y); row < Math.min(image.height, this.height - y); ++row) {
            for (let column = columns[0]; column < columns[1]; ++column) {
                const from = (row * image.width + column) * 4;
                if (transparent && p[from] === 0 && p[from + 1] === 0 && p[from + 2] === 0) continue;
                const to = ((y + row) * this.width + x + column) * 4;
                this.pixels[to] = p[from];
                this.pixels[to + 1] = p[from + 1];
                this.pixels[to + 2] = p[from + 2];
                this.pixels[to + 3] = 255;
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
