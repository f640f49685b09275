// The window of the panel as the pilot places the gauge on it: the window's
// background bitmap at 1:1 (or zoomed to fit), the gauges the window has
// already, marked and named at their positions, and the live gauge drawn on
// top at its place. The mouse, a finger or the arrow keys move it; the canvas
// holds the bitmap's own pixels, so a pointer's place is a bitmap pixel.

// Where no bitmap is open: a plain area to drag the gauge on.
const kPlainArea = {
    width: 640,
    height: 480
};
const kMarkColour = "#f5b942";

export class PanelCanvas {
    constructor(canvas, live, onMove) {
        this.canvas = canvas;
        this.live = live;
        this.onMove = onMove;
        this.bitmap = null;
        this.background = document.createElement("canvas");
        this.gauge = document.createElement("canvas");
        this.scene = null;
        this.grab = null;
        this.drawPending = false;
        this.setBitmap(null);
        canvas.addEventListener("pointerdown", (event) => this.pointerDown(event));
        canvas.addEventListener("pointermove", (event) => this.pointerMove(event));
        for (const name of ["pointerup", "pointercancel"])
            canvas.addEventListener(name, () => {
                this.grab = null;
            });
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

    setBitmap(bitmap) {
        this.bitmap = bitmap;
        const area = bitmap ?? kPlainArea;
        this.background.width = this.canvas.width = area.width;
        this.background.height = this.canvas.height = area.height;
        const ctx = this.background.getContext("2d");
        if (bitmap) {
            ctx.putImageData(new ImageData(bitmap.pixels, bitmap.width, bitmap.height), 0, 0);
        } else {
            ctx.fillStyle = "#30343a";
            ctx.fillRect(0, 0, area.width, area.height);
            ctx.fillStyle = "#8b8f96";
            ctx.font = "13px system-ui, sans-serif";
            ctx.fillText(`No bitmap open: a plain ${area.width} x ${area.height} area`, 8, area.height - 10);
        }
        this.setFit(this.fit ?? false);
        this.requestDraw();
    }

    setFit(fit) {
        this.fit = fit;
        this.canvas.style.width = fit ? "100%" : `${this.canvas.width}px`;
        this.canvas.style.height = "auto";
    }

    // What to draw: the window's entries, the gauge's place, and its own
    // entry in this window, if any, which the place replaces.
    show(window, cfg, position, ownEntry) {
        this.scene = { window, cfg, position, ownEntry };
        this.requestDraw();
    }

    // Bitmap pixels to a CSS pixel as the canvas is shown: zoomed to fit on a
    // phone, the marks and labels keep their size on the screen.
    pixelsPerCssPixel() {
        const shown = this.canvas.getBoundingClientRect().width;
        return shown > 0 ? this.canvas.width / shown : 1;
    }

    pixelAt(event) {
        const box = this.canvas.getBoundingClientRect();
        return {
            x: ((event.clientX - box.left) * this.canvas.width) / box.width,
            y: ((event.clientY - box.top) * this.canvas.height) / box.height,
        };
    }

    // Taken where it is grabbed; a press beside it brings its middle there.
    pointerDown(event) {
        if (!this.scene || (event.pointerType === "mouse" && event.button !== 0)) return;
        event.preventDefault();
        this.canvas.focus();
        try {
            this.canvas.setPointerCapture(event.pointerId);  // the drag goes on outside the canvas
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

    pointerMove(event) {
        if (!this.grab) return;
        const at = this.pixelAt(event);
        this.onMove(Math.round(at.x - this.grab.dx), Math.round(at.y - this.grab.dy));
    }

    key(event) {
        const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] }[event.key];
        if (!steps || !this.scene) return;
        event.preventDefault();
        const step = event.shiftKey ? 10 : 1;
        this.onMove(this.scene.position.x + steps[0] * step, this.scene.position.y + steps[1] * step);
    }

    draw() {
        if (!this.scene) return;  // no panel.cfg open: nothing shown
        const ctx = this.canvas.getContext("2d");
        ctx.imageSmoothingEnabled = false;
        ctx.drawImage(this.background, 0, 0);
        const { window, position, ownEntry } = this.scene;
        const size = this.gaugeSize();
        const u = this.pixelsPerCssPixel();  // a CSS pixel, in bitmap pixels
        ctx.font = `bold ${11 * u}px system-ui, sans-serif`;
        ctx.textBaseline = "top";
        ctx.lineWidth = u;
        for (const gauge of window.gauges) {
            if (gauge.x === null || gauge.y === null) continue;
            if (gauge === ownEntry) {
                ctx.setLineDash([4 * u, 3 * u]);
                ctx.strokeStyle = kMarkColour;
                ctx.strokeRect(gauge.x + u / 2, gauge.y + u / 2, size.width - u, size.height - u);  // just inside
                ctx.setLineDash([]);
                this.label(ctx, `${gauge.key}: the gauge now`, gauge.x, gauge.y + size.height + 2 * u, u);
                continue;
            }
            this.mark(ctx, gauge.x, gauge.y, u);
            this.label(ctx, gauge.key, gauge.x + 4 * u, gauge.y + 4 * u, u);
            this.label(ctx, gauge.name, gauge.x + 4 * u, gauge.y + 20 * u, u);
        }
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
    }

    // A corner at an entry's top-left pixel; u: a CSS pixel, in bitmap pixels.
    mark(ctx, x, y, u) {
        ctx.strokeStyle = kMarkColour;
        ctx.lineWidth = 2 * u;
        ctx.beginPath();
        ctx.moveTo(x + u, y + 14 * u);
        ctx.lineTo(x + u, y + u);
        ctx.lineTo(x + 14 * u, y + u);
        ctx.stroke();
        ctx.lineWidth = u;
    }

    label(ctx, text, x, y, u) {
        const width = ctx.measureText(text).width;
        ctx.fillStyle = "rgba(0, 0, 0, 0.7)";
        ctx.fillRect(x, y, width + 6 * u, 15 * u);
        ctx.fillStyle = kMarkColour;
        ctx.fillText(text, x + 3 * u, y + 2 * u);
    }
}
