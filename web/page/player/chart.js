// A chart of the flight as far as it is worked out ahead: total flow (the
// flow the gauge returned) and the speed feeding the readout, over the whole
// flight's time, the part not yet worked out shaded and followed as the work
// goes on. Axis ticks in
// GPH, knots and h:mm:ss; a mark and the mode's name wherever the readout's
// mode changed; a strip along the foot in the readout's colour, red or green
// for the speed in use, grey while the readout is dark, with a mark at each
// switch of the speed; a marker at the flight's time now. Pointing at it, or
// tapping it, tells the time and the values there, and a click or a tap
// seeks there. With the keyboard it takes focus: the arrow keys (Page Up and
// Down, Home and End) move a point along it, whose time and values are read
// out, and Enter seeks there. Drawn at the device's pixel ratio, its text at
// 12 CSS pixels.
//
// A sample: {time, flow, speed, mode, shown, colour}; colour is the readout's
// Win32 colour, and a sample without one is taken as red.

import {clockText} from "../../core/flight/clock_text.js";

const kModeNames = {
    FuelFlow: "GPH",
    FuelPerMile: "GPM",
    Range: "NM",
    CostPerMile: "$ PM",
    unknown: "?"
};
const kGreen = 0x00f54b;
const kFont = "12px system-ui, sans-serif";
const kColours = {
    frame: "#444a52",
    grid: "#2c3036",
    text: "#a9a6a2",
    flow: "#f5b942",
    speed: "#6cb6ff",
    mode: "#8b949e",
    modeText: "#c9d1d9",
    red: "#ff3b30",
    green: "#4bf500",
    dark: "#555a61",
    now: "#e8e6e3",
    ahead: "rgba(23, 25, 28, 0.85)",
    aheadText: "#8b949e",
};
const kKeySteps = {
    ArrowLeft: -0.01,
    ArrowDown: -0.01,
    ArrowRight: 0.01,
    ArrowUp: 0.01,
    PageDown: -0.1,
    PageUp: 0.1
};
const kModeRows = 3;
const kRowHeight = 14;
const kStripHeight = 6;
const kMarkerHeight = 7;  // the time marker's head, between the mode names and the plot
const kAxisGap = 7;       // between the plot and its values: wider than half the time marker's head

// A step of 1, 2 or 5 times a power of ten that cuts `top` into at most `most` parts.
function valueStep(top, most) {
    const rough = top / Math.max(1, most);
    const power = 10 ** Math.floor(Math.log10(rough));
    for (const m of [1, 2, 5, 10])
        if (m * power >= rough) return m * power;
    return 10 * power;
}

// The top of a value axis: the largest value rounded up to its step.
export function axisTop(value, most = 4) {
    if (!(value > 0) || !Number.isFinite(value)) return { top: 1, step: 0.25 };
    const step = valueStep(value, most);
    return { top: Math.ceil(value / step - 1e-9) * step, step };
}

const kTimeSteps = [1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400];

// Seconds between time ticks, so that at most `most` ticks fit the span.
export function timeStep(span, most) {
    for (const step of kTimeSteps)
        if (span / step <= most) return step;
    return kTimeSteps[kTimeSteps.length - 1];
}

// The index of the last sample at or before time t (0 if none is).
export function sampleAt(samples, t) {
    let low = 0;
    let high = samples.length - 1;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (samples[middle].time <= t)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

const finite = (v) => Number.isFinite(v);
const numberText = (v) => (finite(v) ? String(Number(v.toFixed(v >= 100 ? 0 : 2))) : String(v));

// A point's time and values, in one line.
export function pointText(sample) {
    const colour = (sample.colour ?? 0xff) === kGreen ? "green" : "red";
    const readout =
        sample.shown === false ? "readout dark" : `mode ${kModeNames[sample.mode] ?? sample.mode}, ${colour}`;
    return `${clockText(sample.time)}: total flow ${numberText(sample.flow)} GPH, speed ${
        numberText(sample.speed)} kt, ${readout}`;
}

export class FlightChart {
    // canvas: the chart; pointLine: an element that tells the point pointed at;
    // onSeek(t): a click, a tap or Enter there; onRead(text): the point the keys moved to.
    constructor(canvas, pointLine, { onSeek = () => {}, onRead = () => {} } = {}) {
        this.canvas = canvas;
        this.pointLine = pointLine;
        this.samples = [];
        this.start = 0;
        this.end = 1;
        this.workedTo = 1;  // the time up to which the flight is worked out
        this.now = null;
        this.pointed = null;  // the time pointed at, or null
        this.base = null;     // the chart without the markers, at the canvas's pixel size
        this.baseDue = true;
        this.drawn = "";        // what the canvas shows, to draw only on a change
        this.labels = [];       // the texts drawn, each {text, x, y, w, h} in CSS pixels: none overlaps another
        this.markerBox = null;  // the time marker's head, {x, y, w, h}, or null
        const point = (event) => {
            const rect = canvas.getBoundingClientRect();
            const plot = this.plot(rect.width, rect.height);
            const x = Math.min(Math.max(event.clientX - rect.left, plot.left), plot.right);
            this.pointed = this.start + ((x - plot.left) / (plot.right - plot.left)) * this.span();
            this.render();
        };
        canvas.addEventListener("pointermove", point);
        canvas.addEventListener("pointerdown", point);
        canvas.addEventListener("click", (event) => {
            point(event);
            onSeek(this.pointed);
        });
        canvas.tabIndex = 0;
        canvas.addEventListener("keydown", (event) => {
            const from = this.pointed ?? this.now ?? this.start;
            let to = null;
            if (kKeySteps[event.key] !== undefined)
                to = from + kKeySteps[event.key] * this.span();
            else if (event.key === "Home")
                to = this.start;
            else if (event.key === "End")
                to = this.end;
            else if (event.key === "Enter")
                onSeek(from);
            else
                return;
            event.preventDefault();
            if (to === null) return;
            this.pointed = Math.min(this.end, Math.max(this.start, to));
            this.render();
            onRead(this.pointLine?.textContent ?? "");
        });
        canvas.addEventListener("pointerleave", (event) => {
            if (event.pointerType !== "mouse") return;  // a tap's point stays
            this.pointed = null;
            this.render();
        });
        if (typeof ResizeObserver === "function") {
            new ResizeObserver(() => {
                this.baseDue = true;
                this.render();
            }).observe(canvas);
        }
    }

    span() { return this.end > this.start ? this.end - this.start : 1; }

    // The flight's samples as far as it is worked out, its whole span and the
    // time up to which it is worked out, seconds.
    setFlight(samples, start, end, workedTo = end) {
        this.samples = samples;
        this.start = start;
        this.end = end;
        this.workedTo = workedTo;
        this.baseDue = true;
        this.render();
    }

    // The flight's time now: the marker.
    setTime(now) {
        if (now === this.now) return;
        this.now = now;
        this.render();
    }

    // The plot's box in CSS pixels, inside a chart of that size.
    plot(width, height) {
        const top = 18 + kModeRows * kRowHeight + kMarkerHeight;
        return { left: 40, right: width - 40, top, bottom: height - 22 - kStripHeight };
    }

    render() {
        const dpr = globalThis.devicePixelRatio || 1;
        const cssWidth = this.canvas.clientWidth || this.canvas.width;
        const cssHeight = this.canvas.clientHeight || this.canvas.height;
        const width = Math.max(1, Math.round(cssWidth * dpr));
        const height = Math.max(1, Math.round(cssHeight * dpr));
        if (this.canvas.width !== width || this.canvas.height !== height) {
            this.canvas.width = width;
            this.canvas.height = height;
            this.baseDue = true;
        }
        if (this.baseDue) {
            if (this.base === null) {
                this.base = document.createElement("canvas");
                this.base.dataset.layerOf = this.canvas.id;  // for inspectors: whose picture it is
            }
            this.base.width = width;
            this.base.height = height;
            const ctx = this.base.getContext("2d");
            ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
            this.drawBase(ctx, cssWidth, cssHeight);
            this.baseDue = false;
            this.drawn = "";
        }
        // The marker drawn again only when it moves by a pixel.
        const marker = this.now === null ? "" : Math.round(this.x(this.now, this.plot(cssWidth, cssHeight)) * dpr);
        const state = `${marker} ${this.pointed}`;
        if (state === this.drawn) return;
        this.drawn = state;
        const ctx = this.canvas.getContext("2d");
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, width, height);
        ctx.drawImage(this.base, 0, 0);
        ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
        this.drawMarkers(ctx, cssWidth, cssHeight);
    }

    x(t, plot) { return plot.left + ((t - this.start) / this.span()) * (plot.right - plot.left); }

    // Draws a text at (x, y) as the context aligns it, and keeps its box; with `clear`, only where it
    // runs into no text drawn before.
    label(ctx, text, x, y, { clear = false } = {}) {
        const m = ctx.measureText(text);
        const box = {
            text,
            x: x - m.actualBoundingBoxLeft,
            y: y - m.actualBoundingBoxAscent,
            w: m.actualBoundingBoxLeft + m.actualBoundingBoxRight,
            h: m.actualBoundingBoxAscent + m.actualBoundingBoxDescent,
        };
        const meets = (a, b) => a.x < b.x + b.w + 2 && b.x < a.x + a.w + 2 && a.y < b.y + b.h && b.y < a.y + a.h;
        if (clear && this.labels.some((other) => meets(box, other))) return;
        this.labels.push(box);
        ctx.fillText(text, x, y);
    }

    drawBase(ctx, width, height) {
        const samples = this.samples;
        const plot = this.plot(width, height);
        this.labels = [];
        ctx.clearRect(0, 0, width, height);
        ctx.font = kFont;
        ctx.lineWidth = 1;
        const largest = (key) => samples.reduce((m, s) => (finite(s[key]) && s[key] > m ? s[key] : m), 0);
        const rows = Math.max(2, Math.min(5, Math.floor((plot.bottom - plot.top) / 30)));
        const flowAxis = axisTop(largest("flow"), rows);
        const speedAxis = axisTop(largest("speed"), rows);
        const y = (v, top) => plot.bottom - (Math.min(Math.max(v, 0), top) / top) * (plot.bottom - plot.top);

        // Value ticks: flow on the left, speed on the right, a grid line each.
        ctx.textBaseline = "middle";
        for (let i = 0; i * flowAxis.step <= flowAxis.top + 1e-9; ++i) {
            const at = Math.round(y(i * flowAxis.step, flowAxis.top)) + 0.5;
            ctx.strokeStyle = kColours.grid;
            ctx.beginPath();
            ctx.moveTo(plot.left, at);
            ctx.lineTo(plot.right, at);
            ctx.stroke();
            ctx.fillStyle = kColours.flow;
            ctx.textAlign = "right";
            this.label(ctx, numberText(i * flowAxis.step), plot.left - kAxisGap, at);
        }
        ctx.textAlign = "left";
        ctx.fillStyle = kColours.speed;
        for (let i = 0; i * speedAxis.step <= speedAxis.top + 1e-9; ++i) {
            this.label(
                ctx, numberText(i * speedAxis.step), plot.right + kAxisGap, y(i * speedAxis.step, speedAxis.top));
        }
        // Time ticks under the strip.
        ctx.textBaseline = "alphabetic";
        ctx.textAlign = "center";
        ctx.fillStyle = kColours.text;
        const tickWidth = ctx.measureText(clockText(this.end)).width + 16;
        const step = timeStep(this.span(), Math.max(1, Math.floor((plot.right - plot.left) / tickWidth)));
        for (let t = Math.ceil(this.start / step) * step; t <= this.end + 1e-9; t += step) {
            const at = Math.round(this.x(t, plot)) + 0.5;
            ctx.strokeStyle = kColours.frame;
            ctx.beginPath();
            ctx.moveTo(at, plot.bottom + kStripHeight);
            ctx.lineTo(at, plot.bottom + kStripHeight + 4);
            ctx.stroke();
            // A time held in from the chart's ends is left out where it would run into the one before.
            this.label(
                ctx, clockText(t), Math.min(Math.max(at, plot.left + 12), plot.right - 12), height - 5,
                { clear: true });
        }
        // The legend: each line's colour and unit, over its axis.
        ctx.fillStyle = kColours.flow;
        ctx.textAlign = "left";
        this.label(ctx, "total flow, GPH", 2, 13);
        ctx.fillStyle = kColours.speed;
        ctx.textAlign = "right";
        this.label(ctx, "speed, kt", width - 2, 13);

        // The readout's colour along the foot: red, green, or grey while dark,
        // a stretch drawn for each run of samples of one colour.
        const stripColour = (s) => s.shown === false ? kColours.dark :
            (s.colour ?? 0xff) === kGreen            ? kColours.green :
                                                       kColours.red;
        for (let first = 0; first < samples.length;) {
            const colour = stripColour(samples[first]);
            let next = first + 1;
            while (next < samples.length && stripColour(samples[next]) === colour) ++next;
            const from = this.x(samples[first].time, plot);
            const to =
                next < samples.length ? this.x(samples[next].time, plot) : this.x(samples[next - 1].time, plot) + 1;
            ctx.fillStyle = colour;
            ctx.fillRect(from, plot.bottom + 1, Math.max(1, to - from), kStripHeight - 1);
            first = next;
        }
        // A switch of the speed: a mark in the new speed's colour, rising from the strip.
        for (let i = 1; i < samples.length; ++i) {
            const green = (samples[i].colour ?? 0xff) === kGreen;
            if (green === ((samples[i - 1].colour ?? 0xff) === kGreen)) continue;
            const at = Math.round(this.x(samples[i].time, plot)) + 0.5;
            ctx.strokeStyle = green ? kColours.green : kColours.red;
            ctx.lineWidth = 2;
            ctx.beginPath();
            ctx.moveTo(at, plot.bottom + kStripHeight);
            ctx.lineTo(at, plot.bottom - 12);
            ctx.stroke();
            ctx.lineWidth = 1;
        }

        // Mode names in rows above the plot, so that close changes stay readable: each in the first row
        // with room for it, inside the plot's width; where no row has room, the mark alone (pointing
        // there tells the mode).
        let lastMode = null;
        const rowEnds = new Array(kModeRows).fill(-Infinity);
        ctx.textAlign = "left";
        for (const s of samples) {
            if (s.mode === lastMode) continue;
            lastMode = s.mode;
            const at = Math.round(this.x(s.time, plot)) + 0.5;
            const name = kModeNames[s.mode] ?? s.mode;
            const nameWidth = ctx.measureText(name).width;
            const left = Math.min(at + 3, plot.right - nameWidth);
            const row = rowEnds.findIndex((end) => end < left);
            if (row >= 0) rowEnds[row] = left + nameWidth + 6;
            const rowTop = 18 + Math.max(0, row) * kRowHeight;
            ctx.strokeStyle = kColours.mode;
            ctx.setLineDash([3, 3]);
            ctx.beginPath();
            ctx.moveTo(at, rowTop);
            ctx.lineTo(at, plot.bottom);
            ctx.stroke();
            ctx.setLineDash([]);
            if (row < 0) continue;
            ctx.fillStyle = kColours.modeText;
            this.label(ctx, name, left, rowTop + 11);
        }

        // The part not yet worked out, shaded over the grid.
        if (this.workedTo < this.end) {
            const from = Math.max(plot.left, this.x(this.workedTo, plot));
            ctx.fillStyle = kColours.ahead;
            ctx.fillRect(from, plot.top, plot.right - from, plot.bottom - plot.top + kStripHeight);
            if (plot.right - from > 90) {
                ctx.fillStyle = kColours.aheadText;
                ctx.textAlign = "center";
                this.label(ctx, "working out…", (from + plot.right) / 2, (plot.top + plot.bottom) / 2);
            }
        }
        ctx.strokeStyle = kColours.frame;
        ctx.strokeRect(plot.left + 0.5, plot.top + 0.5, plot.right - plot.left, plot.bottom - plot.top + kStripHeight);
        // The lines: every sample where the chart is narrow, else about two a pixel.
        const stride = Math.max(1, Math.floor(samples.length / Math.max(1, 2 * (plot.right - plot.left))));
        const drawn = [];
        for (let i = 0; i < samples.length; i += stride) drawn.push(i);
        if (samples.length > 0 && drawn[drawn.length - 1] !== samples.length - 1) drawn.push(samples.length - 1);
        for (const [key, top, colour] of [
                 ["flow", flowAxis.top, kColours.flow], ["speed", speedAxis.top, kColours.speed]]) {
            ctx.strokeStyle = colour;
            ctx.lineWidth = 1.5;
            ctx.beginPath();
            let drawing = false;
            for (const i of drawn) {
                const s = samples[i];
                if (!finite(s[key])) {
                    drawing = false;
                    continue;
                }
                if (drawing)
                    ctx.lineTo(this.x(s.time, plot), y(s[key], top));
                else
                    ctx.moveTo(this.x(s.time, plot), y(s[key], top));
                drawing = true;
            }
            ctx.stroke();
            ctx.lineWidth = 1;
        }
    }

    drawMarkers(ctx, width, height) {
        const plot = this.plot(width, height);
        if (this.now !== null && finite(this.now)) {
            const at = Math.round(this.x(this.now, plot)) + 0.5;
            ctx.strokeStyle = kColours.now;
            ctx.lineWidth = 1.5;
            ctx.beginPath();
            ctx.moveTo(at, plot.top);
            ctx.lineTo(at, plot.bottom + kStripHeight);
            ctx.stroke();
            ctx.fillStyle = kColours.now;
            ctx.beginPath();
            ctx.moveTo(at - 5, plot.top - 6);
            ctx.lineTo(at + 5, plot.top - 6);
            ctx.lineTo(at, plot.top);
            ctx.fill();
            ctx.lineWidth = 1;
            this.markerBox = { x: at - 5, y: plot.top - 6, w: 10, h: 6 };
        } else {
            this.markerBox = null;
        }
        let text = "Point at the chart, or tap it, for the time and the values there; a click goes there.";
        if (this.pointed !== null && this.samples.length > 0 && this.pointed <= this.workedTo + 1e-9) {
            const sample = this.samples[sampleAt(this.samples, this.pointed)];
            const at = Math.round(this.x(sample.time, plot)) + 0.5;
            ctx.strokeStyle = kColours.modeText;
            ctx.setLineDash([1, 2]);
            ctx.beginPath();
            ctx.moveTo(at, plot.top);
            ctx.lineTo(at, plot.bottom);
            ctx.stroke();
            ctx.setLineDash([]);
            text = pointText(sample);
        } else if (this.pointed !== null) {
            text = `${clockText(this.pointed)}: not worked out yet`;
        }
        if (this.pointLine && this.pointLine.textContent !== text) this.pointLine.textContent = text;
    }
}
