// The window of the panel as the pilot places the gauge on it: the window's
// background bitmap at 1:1, or zoomed to fit (as it opens when it is wider
// than its box), the gauges the window has already, marked and named at
// their positions, and the live gauge drawn on top at its place. The mouse,
// a finger on the gauge or the arrow keys move it; a finger elsewhere
// scrolls the page, and a tap brings the gauge's middle there. Everything is
// placed in the bitmap's own pixels; the canvas shown holds as many pixels
// as the screen shows of it (at most the bitmap's), so that the browser
// never copies a 4096 x 4096 canvas for a frame that shows a tenth of it.

// Where no bitmap is open: a plain area to drag the gauge on.
const kPlainArea = {
    width: 640,
    height: 480
};
const kMarkColour = "#f5b942";
// A finger that moves less than this (CSS pixels) between down and up taps.
const kTapSlop = 8;
// Rows of a bitmap put on the canvas in one task.
const kStripRows = 256;
// Entries marked in one task.
const kMarksPerSlice = 10000;
// Entries given a label at most: a window of 60,000 has its marks, and labels where they can be read.
const kLabelledEntries = 2000;

// Rectangles placed so far, found by the cells of a grid they cover: a
// window of 60,000 entries lays out its labels in linear time.
class Occupied {
    constructor(cell) {
        this.cell = cell;
        this.cells = new Map();
    }

    * keys({ x, y, w, h }) {
        for (let cx = Math.floor(x / this.cell); cx <= Math.floor((x + w) / this.cell); ++cx)
            for (let cy = Math.floor(y / this.cell); cy <= Math.floor((y + h) / this.cell); ++cy) yield `${cx},${cy}`;
    }

    free(box) {
        for (const key of this.keys(box))
            for (const other of this.cells.get(key) ?? [])
                if (box.x < other.x + other.w && other.x < box.x + box.w && box.y < other.y + other.h &&
                    other.y < box.y + box.h)
                    return false;
        return true;
    }

    add(box) {
        for (const key of this.keys(box)) {
            if (!this.cells.has(key)) this.cells.set(key, []);
            this.cells.get(key).push(box);
        }
    }
}

export class PanelCanvas {
    constructor(canvas, live, onMove) {
        this.canvas = canvas;
        this.handle = canvas.parentElement.querySelector("#panel-handle");
        this.stage = canvas.closest(".panel-stage");
        this.live = live;
        this.onMove = onMove;
        this.bitmap = null;
        this.settings = 0;  // the bitmap asked for last; an older one stops
        this.background = null;
        this.layer = document.createElement("canvas");  // the background with the marks and labels
        this.layerKey = null;
        this.gauge = document.createElement("canvas");
        this.scene = null;
        this.grab = null;
        this.tap = null;
        this.labels = [];
        this.drawPending = false;
        this.setBitmap(null);
        canvas.addEventListener("pointerdown", (event) => this.pointerDown(event, false));
        this.handle.addEventListener("pointerdown", (event) => this.pointerDown(event, true));
        for (const target of [canvas, this.handle]) {
            target.addEventListener("pointermove", (event) => this.pointerMove(event));
            target.addEventListener("pointerup", (event) => this.pointerUp(event));
            target.addEventListener("pointercancel", () => {
                this.grab = null;
                this.tap = null;
            });
        }
        canvas.addEventListener("keydown", (event) => this.key(event));
        for (const name of ["focus", "blur"]) canvas.addEventListener(name, () => this.requestDraw());
        // Drawn again when something shown changes: the gauge's picture, the scene, the bitmap, the focus,
        // and the size it is shown at, which the marks and labels follow.
        live.onUpdate(() => this.requestDraw());
        new ResizeObserver(() => this.requestDraw()).observe(canvas);
    }

    // One drawing in the next frame, however many changes come before it.
    requestDraw() {
        if (this.drawPending) return;
        this.drawPending = true;
        requestAnimationFrame(() => {
            this.drawPending = false;
            this.draw();
        });
    }

    gaugeSize() {
        const surface = this.live.host.surface;
        return surface.width > 0 ? { width: surface.width, height: surface.height } : { width: 152, height: 59 };
    }

    area() { return this.bitmap ?? kPlainArea; }

    // A bitmap wider than its box opens zoomed to fit. Its pixels go onto
    // the canvas a strip at a time, a task each: a 4096 x 4096 bitmap whole
    // would hold the page for a tenth of a second.
    async setBitmap(bitmap) {
        const asked = ++this.settings;
        const area = bitmap ?? kPlainArea;
        const canvas = document.createElement("canvas");
        canvas.width = area.width;
        canvas.height = area.height;
        const ctx = canvas.getContext("2d");
        if (bitmap) {
            const image = new ImageData(bitmap.pixels, bitmap.width, bitmap.height);
            for (let top = 0; top < area.height; top += kStripRows) {
                if (top > 0) await new Promise((resolve) => setTimeout(resolve, 0));
                if (asked !== this.settings) return;  // another bitmap asked for meanwhile
                ctx.putImageData(image, 0, 0, 0, top, area.width, kStripRows);
            }
        } else {
            ctx.fillStyle = "#30343a";
            ctx.fillRect(0, 0, area.width, area.height);
            ctx.fillStyle = "#8b8f96";
            ctx.font = "13px system-ui, sans-serif";
            ctx.fillText(`No bitmap open: a plain ${area.width} x ${area.height} area`, 8, area.height - 10);
        }
        this.bitmap = bitmap;
        this.background = canvas;
        this.layer.width = area.width;
        this.layer.height = area.height;
        this.layerKey = null;  // setting a canvas's size clears it: made and drawn whole again
        const room = this.stage.clientWidth;
        this.setFit(room > 0 && area.width > room);
    }

    setFit(fit) {
        this.fit = fit;
        const { width, height } = this.area();
        this.canvas.style.width = fit ? `${this.stage.clientWidth}px` : `${width}px`;
        this.canvas.style.aspectRatio = `${width} / ${height}`;
        this.canvas.style.height = "auto";
        this.fitPixels();
        this.requestDraw();
    }

    // The shown canvas's pixels: as many as the screen gives it, at most the
    // bitmap's, in the bitmap's proportions. Returns the bitmap's scale on it.
    fitPixels() {
        const area = this.area();
        const shown = this.canvas.getBoundingClientRect().width;
        const width = shown > 0 ? Math.min(area.width, Math.max(1, Math.round(shown * devicePixelRatio))) : area.width;
        const height = Math.max(1, Math.round((width * area.height) / area.width));
        if (this.canvas.width !== width || this.canvas.height !== height) {
            this.canvas.width = width;
            this.canvas.height = height;
            this.drawn = null;  // cleared: drawn whole again
        }
        return width / area.width;
    }

    // What to draw: the window's entries, the gauge's place, and its own
    // entry in this window, if any, which the place replaces.
    show(section, cfg, position, ownEntry) {
        this.scene = { section, cfg, position, ownEntry };
        this.requestDraw();
    }

    // Bitmap pixels to a CSS pixel as the canvas is shown: zoomed to fit on a
    // phone, the marks and labels keep their size on the screen.
    pixelsPerCssPixel() {
        const shown = this.canvas.getBoundingClientRect().width;
        return shown > 0 ? this.area().width / shown : 1;
    }

    pixelAt(event) {
        const box = this.canvas.getBoundingClientRect();
        const area = this.area();
        return {
            x: ((event.clientX - box.left) * area.width) / box.width,
            y: ((event.clientY - box.top) * area.height) / box.height,
        };
    }

    // The mouse takes the gauge where it is grabbed, and a press beside it
    // brings its middle there; a finger or pen takes it on the gauge only
    // (elsewhere the page scrolls), and a tap elsewhere brings its middle there.
    pointerDown(event, onGauge) {
        if (!this.scene || (event.pointerType === "mouse" && event.button !== 0)) return;
        if (!onGauge && event.pointerType !== "mouse") {
            this.tap = { id: event.pointerId, x: event.clientX, y: event.clientY };
            return;
        }
        event.preventDefault();
        this.canvas.focus({ preventScroll: true });  // the pixel under the pointer stays where it is
        try {
            event.target.setPointerCapture(event.pointerId);  // the drag goes on outside the canvas
        } catch {
            // a pointer the browser no longer tracks: the drag ends with it
        }
        const at = this.pixelAt(event);
        const { x, y } = this.scene.position;
        const size = this.gaugeSize();
        const inside = at.x >= x && at.y >= y && at.x < x + size.width && at.y < y + size.height;
        this.grab = inside ? { dx: at.x - x, dy: at.y - y } : { dx: size.width / 2, dy: size.height / 2 };
        this.pointerMove(event);
    }

    // A drag keeps the gauge on the bitmap; typed X and Y may put it anywhere.
    pointerMove(event) {
        if (this.tap && Math.hypot(event.clientX - this.tap.x, event.clientY - this.tap.y) > kTapSlop) this.tap = null;
        if (!this.grab) return;
        const at = this.pixelAt(event);
        const area = this.area();
        const size = this.gaugeSize();
        const within = (value, room) => Math.max(0, Math.min(room, value));
        this.onMove(
            within(Math.round(at.x - this.grab.dx), area.width - size.width),
            within(Math.round(at.y - this.grab.dy), area.height - size.height));
    }

    pointerUp(event) {
        const tapped = this.tap && this.tap.id === event.pointerId;
        this.grab = null;
        this.tap = null;
        if (!tapped || !this.scene) return;
        const size = this.gaugeSize();
        this.grab = { dx: size.width / 2, dy: size.height / 2 };
        this.pointerMove(event);
        this.grab = null;
    }

    key(event) {
        const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] }[event.key];
        if (!steps || !this.scene) return;
        event.preventDefault();
        const step = event.shiftKey ? 10 : 1;
        this.onMove(this.scene.position.x + steps[0] * step, this.scene.position.y + steps[1] * step);
    }

    draw() {
        if (!this.scene) return;         // no panel.cfg open: nothing shown
        const scale = this.fitPixels();  // the shown canvas's pixels to a bitmap pixel
        const ctx = this.canvas.getContext("2d");
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.imageSmoothingEnabled = scale < 1;  // drawn smaller, as the browser would zoom it
        const u = this.pixelsPerCssPixel();     // a CSS pixel, in bitmap pixels
        const { section, position, ownEntry } = this.scene;
        const key = [section, ownEntry, u.toFixed(4), this.bitmap];
        const size = this.gaugeSize();
        if (!this.layerKey || key.some((part, i) => part !== this.layerKey[i])) {
            this.layerKey = key;
            this.layerRows = 0;
            this.marking = null;
        }
        // The layer made again a strip of the bitmap a frame, then its marks and labels.
        if (this.layerRows < this.layer.height) {
            const rows = Math.min(kStripRows * 4, this.layer.height - this.layerRows);
            const { width } = this.layer;
            this.layer.getContext("2d").drawImage(
                this.background, 0, this.layerRows, width, rows, 0, this.layerRows, width, rows);
            this.layerRows += rows;
            if (this.layerRows < this.layer.height) return this.requestDraw();
            this.marking = this.markSteps(u);
        }
        if (this.marking) {
            if (!this.marking.next().done) return this.requestDraw();
            this.marking = null;
            this.drawn = null;
        }
        // The layer again where the gauge stood only: a 4096 x 4096 bitmap is not copied whole each frame.
        const margin = Math.ceil(2 * u);
        const rect = {
            x: Math.floor(position.x - margin),
            y: Math.floor(position.y - margin),
            w: size.width + 2 * margin,
            h: size.height + 2 * margin
        };
        for (const { x, y, w, h } of this.drawn ? [this.drawn, rect] :
                                                  [{ x: 0, y: 0, w: this.layer.width, h: this.layer.height }]) {
            const left = Math.max(0, x);
            const top = Math.max(0, y);
            const width = Math.min(this.layer.width, x + w) - left;
            const height = Math.min(this.layer.height, y + h) - top;
            if (width <= 0 || height <= 0) continue;
            // In whole pixels of the shown canvas, from the bitmap's pixels under them.
            const [dx, dy] = [Math.floor(left * scale), Math.floor(top * scale)];
            const dw = Math.ceil((left + width) * scale) - dx;
            const dh = Math.ceil((top + height) * scale) - dy;
            ctx.drawImage(this.layer, dx / scale, dy / scale, dw / scale, dh / scale, dx, dy, dw, dh);
        }
        this.drawn = rect;
        ctx.setTransform(scale, 0, 0, scale, 0, 0);  // the gauge and its frame in bitmap pixels
        const surface = this.live.host.surface;
        if (surface.width > 0) {
            if (this.gauge.width !== surface.width || this.gauge.height !== surface.height) {
                this.gauge.width = surface.width;
                this.gauge.height = surface.height;
            }
            this.gauge.getContext("2d").putImageData(
                new ImageData(new Uint8ClampedArray(surface.pixels), surface.width, surface.height), 0, 0);
            ctx.drawImage(this.gauge, position.x, position.y);
        }
        ctx.strokeStyle = document.activeElement === this.canvas ? kMarkColour : "rgba(245, 185, 66, 0.6)";
        ctx.lineWidth = u;  // just outside the gauge
        ctx.strokeRect(position.x - u / 2, position.y - u / 2, size.width + u, size.height + u);
        // The finger's grip: the gauge's place on the screen.
        Object.assign(this.handle.style, {
            left: `${position.x / u}px`,
            top: `${position.y / u}px`,
            width: `${size.width / u}px`,
            height: `${size.height / u}px`,
        });
    }

    // On the bitmap, the window's entries marked, and each mark's label
    // where it overlaps no other: stacked below its corner, shortened to its
    // key, or left out (the mark stays).
    // A generator: it stops after each slice of entries, and the next frame goes on.
    * markSteps(u) {
        const ctx = this.layer.getContext("2d");
        const { section, ownEntry } = this.scene;
        const size = this.gaugeSize();
        ctx.font = `bold ${11 * u}px system-ui, sans-serif`;
        ctx.textBaseline = "top";
        const occupied = new Occupied(64 * u);
        this.labels = [];
        const place = (texts, x, y) => {
            const line = 15 * u;
            for (const text of texts) {
                for (let row = 0; row < 8; ++row) {
                    const box = { x, y: y + row * line, w: 6 * u, h: line, text };
                    if (!occupied.free(box)) continue;  // taken at its start: no need to measure it
                    box.w += ctx.measureText(text).width;
                    if (!occupied.free(box)) continue;
                    occupied.add(box);
                    this.labels.push(box);
                    return;
                }
            }
        };
        if (ownEntry && ownEntry.x !== null && ownEntry.y !== null) {
            ctx.setLineDash([4 * u, 3 * u]);
            ctx.strokeStyle = kMarkColour;
            ctx.lineWidth = u;
            ctx.strokeRect(ownEntry.x + u / 2, ownEntry.y + u / 2, size.width - u, size.height - u);  // just inside
            ctx.setLineDash([]);
            place([`${ownEntry.key}: the gauge now`, ownEntry.key], ownEntry.x, ownEntry.y + size.height + 2 * u);
        }
        // A corner at each entry's top-left pixel, of two filled bars: quicker than a path of 60,000 strokes.
        ctx.fillStyle = kMarkColour;
        let labelled = 0;
        for (const gauge of section.gauges) {
            if (gauge.x === null || gauge.y === null || gauge === ownEntry) continue;
            ctx.fillRect(gauge.x, gauge.y, 2 * u, 14 * u);
            ctx.fillRect(gauge.x, gauge.y, 14 * u, 2 * u);
            if (++labelled <= kLabelledEntries)
                place([`${gauge.key} ${gauge.name}`, gauge.key], gauge.x + 4 * u, gauge.y + 4 * u);
            if (labelled % kMarksPerSlice === 0) {
                yield;
                ctx.fillStyle = kMarkColour;
            }
        }
        for (const { x, y, w, h, text } of this.labels) {
            ctx.fillStyle = "rgba(0, 0, 0, 0.7)";
            ctx.fillRect(x, y, w, h);
            ctx.fillStyle = kMarkColour;
            ctx.fillText(text, x + 3 * u, y + 2 * u);
        }
    }
}
