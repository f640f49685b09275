// The page's text rasteriser: Liberation Mono, shipped with the page and
// loaded from its bytes, drawn by the browser's canvas and then put down in
// two levels, each pixel text or not, as a 1998 panel draws text. The panel
// asks for "Courier New"; Liberation Mono is its metric twin, as a desk's font
// matching would give it.

export const kReadoutFamily = "OXR Liberation Mono";

// Adds the font, from its bytes, to the document's fonts. Returns null when
// it can be used at once, as a browser parses a font given as bytes while it
// is made; else a promise that settles once it is loaded. The page waits for
// nothing it need not: a wait lets the browser lay out and paint the page
// before the first readout.
export function addReadoutFont(bytes) {
    const face = new FontFace(kReadoutFamily, bytes, { style: "normal", weight: "400" });
    document.fonts.add(face);
    return face.status === "loaded" ? null : face.load();
}

function context2d(width, height) {
    const canvas = typeof OffscreenCanvas === "function" ?
        new OffscreenCanvas(width, height) :
        Object.assign(document.createElement("canvas"), { width, height });
    return canvas.getContext("2d", { willReadFrequently: true });
}

// One drawing context for every line drawn, grown to the largest clip yet;
// the part a line needs is cleared before it is drawn.
let drawing = null;

function drawingContext(width, height) {
    if (drawing === null || drawing.canvas.width < width || drawing.canvas.height < height) {
        drawing = context2d(Math.max(width, drawing?.canvas.width ?? 0), Math.max(height, drawing?.canvas.height ?? 0));
    }
    drawing.clearRect(0, 0, width, height);
    return drawing;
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
                const ctx = drawingContext(clip.width, clip.height);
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
