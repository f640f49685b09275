// The gauge on the page: the panel's picture put on a canvas at a whole
// scale, pixel for pixel (no smoothing), and the mouse, keyboard and buttons
// turned into clicks through the module's own click list. The page's style
// may show the canvas smaller than its scale, to fit a narrow screen: a click
// is placed by where it falls on the canvas as shown. The keys L and R work
// anywhere on the page except in a field, where they are typed; so does A,
// which asks for the readout to be read out.

import {kLeftClick, kRightClick} from "../../core/host/records.js";

// Inputs that take no typed text: a key pressed on them is the page's.
const kKeylessInputs = new Set(["button", "checkbox", "color", "file", "image", "radio", "range", "reset", "submit"]);

// Whether a key pressed with focus on this element is typed into it: a text
// field, a text area, a list (which picks an entry by its first letter), or
// anything editable.
function typesText(element) {
    if (!element || element.nodeType !== 1) return false;
    if (element.tagName === "INPUT") return !kKeylessInputs.has(element.type);
    return element.isContentEditable || element.tagName === "TEXTAREA" || element.tagName === "SELECT";
}

export class GaugeView {
    constructor(canvas, live) {
        this.canvas = canvas;
        this.live = live;
        this.scale = 1;
        this.picture = null;       // the canvas's pixels, an ImageData at its scale
        this.draws = 0;            // pictures put on the canvas, for the page's tests
        this.onCanvas = null;      // {surface, changes, scale} of the picture on the canvas
        this.onAskReadout = null;  // called on the key A: the readout read out
        canvas.addEventListener("contextmenu", (event) => event.preventDefault());
        canvas.addEventListener("mousedown", (event) => {
            if (event.button !== 0 && event.button !== 2) return;
            event.preventDefault();
            canvas.focus();
            const { x, y } = this.gaugePoint(event.clientX, event.clientY);
            this.live.click(event.button === 0 ? kLeftClick : kRightClick, x, y);
        });
        canvas.addEventListener("keydown", (event) => {
            if (event.key !== "Enter" && event.key !== " ") return;
            this.clickMiddle(kLeftClick);
            event.preventDefault();
        });
        canvas.ownerDocument.addEventListener("keydown", (event) => {
            if (event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey || typesText(event.target))
                return;
            const key = event.key.toLowerCase();
            if (key === "l")
                this.clickMiddle(kLeftClick);
            else if (key === "r")
                this.clickMiddle(kRightClick);
            else if (key === "a" && this.onAskReadout !== null)
                this.onAskReadout();
            else
                return;
            event.preventDefault();
        });
    }

    // The gauge pixel under a point of the window, wherever and however large the canvas is shown.
    gaugePoint(clientX, clientY) {
        const rect = this.canvas.getBoundingClientRect();
        const surface = this.live.host.surface;
        const inside = (offset, extent, pixels) =>
            Math.min(pixels - 1, Math.max(0, Math.floor((offset / extent) * pixels)));
        return {
            x: rect.width > 0 ? inside(clientX - rect.left, rect.width, surface.width) : 0,
            y: rect.height > 0 ? inside(clientY - rect.top, rect.height, surface.height) : 0,
        };
    }

    // A click in the middle of the gauge, for the keyboard and the buttons.
    clickMiddle(eventWord) {
        const surface = this.live.host.surface;
        return this.live.click(eventWord, Math.trunc(surface.width / 2), Math.trunc(surface.height / 2));
    }

    setScale(scale) {
        this.scale = scale;
        this.render();
    }

    render() {
        const surface = this.live.host?.surface;  // none before the first flight is loaded
        if (!surface || surface.width === 0) return;
        const scale = this.scale;
        const shown = this.onCanvas;
        // The picture on the canvas is the panel's still: nothing to copy.
        if (shown !== null && shown.surface === surface && shown.changes === surface.changes && shown.scale === scale)
            return;
        this.onCanvas = { surface, changes: surface.changes, scale };
        ++this.draws;
        const width = surface.width * scale;
        const height = surface.height * scale;
        if (this.canvas.width !== width || this.canvas.height !== height) {
            this.canvas.width = width;
            this.canvas.height = height;
        }
        if (this.picture === null || this.picture.width !== width || this.picture.height !== height)
            this.picture = new ImageData(width, height);
        // Each gauge pixel a scale x scale square, copied as 32-bit words.
        const from = new Uint32Array(surface.pixels.buffer, surface.pixels.byteOffset, surface.width * surface.height);
        const to = new Uint32Array(this.picture.data.buffer);
        for (let y = 0; y < surface.height; ++y) {
            const row = y * scale * width;
            let at = row;
            for (let x = y * surface.width; x < (y + 1) * surface.width; ++x) {
                const word = from[x];
                for (let k = 0; k < scale; ++k) to[at++] = word;
            }
            for (let copy = 1; copy < scale; ++copy) to.copyWithin(row + copy * width, row, row + width);
        }
        this.canvas.getContext("2d").putImageData(this.picture, 0, 0);
        // The first frame the page was built with, shown under the canvas until now.
        if (this.draws === 1) this.canvas.style.removeProperty("--first-frame");
    }
}
