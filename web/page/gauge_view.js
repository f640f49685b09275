// The gauge on the page: the panel's picture put on a canvas at a whole
// scale, pixel for pixel (no smoothing), and the mouse, keyboard and buttons
// turned into clicks through the module's own click list.

import {kLeftClick, kRightClick} from "../core/records.js";

export class GaugeView {
    constructor(canvas, live) {
        this.canvas = canvas;
        this.live = live;
        this.scale = 1;
        this.picture = document.createElement("canvas");
        canvas.addEventListener("contextmenu", (event) => event.preventDefault());
        canvas.addEventListener("mousedown", (event) => {
            if (event.button !== 0 && event.button !== 2) return;
            event.preventDefault();
            canvas.focus();
            const x = Math.floor(event.offsetX / this.scale);
            const y = Math.floor(event.offsetY / this.scale);
            this.live.click(event.button === 0 ? kLeftClick : kRightClick, x, y);
        });
        canvas.addEventListener("keydown", (event) => {
            const key = event.key.toLowerCase();
            if (key === "l" || key === "enter" || key === " ")
                this.clickMiddle(kLeftClick);
            else if (key === "r")
                this.clickMiddle(kRightClick);
            else
                return;
            event.preventDefault();
        });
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
        const surface = this.live.host.surface;
        if (surface.width === 0) return;
        if (this.picture.width !== surface.width || this.picture.height !== surface.height) {
            this.picture.width = surface.width;
            this.picture.height = surface.height;
        }
        this.picture.getContext("2d").putImageData(
            new ImageData(new Uint8ClampedArray(surface.pixels), surface.width, surface.height), 0, 0);
        const width = surface.width * this.scale;
        const height = surface.height * this.scale;
        if (this.canvas.width !== width || this.canvas.height !== height) {
            this.canvas.width = width;
            this.canvas.height = height;
        }
        const ctx = this.canvas.getContext("2d");
        ctx.imageSmoothingEnabled = false;
        ctx.clearRect(0, 0, width, height);
        ctx.drawImage(this.picture, 0, 0, width, height);
    }
}
