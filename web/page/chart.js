// A chart of the flight so far: total flow (the flow the gauge returned) and
// the speed feeding the readout, over the whole flight's time, with a mark
// and the mode's name wherever the readout's mode changed.

const kModeNames = {
    FuelFlow: "GPH",
    FuelPerMile: "GPM",
    Range: "NM",
    CostPerMile: "$ PM",
    unknown: "?"
};

function niceTop(value) {
    if (!(value > 0) || !Number.isFinite(value)) return 1;
    const step = 10 ** Math.floor(Math.log10(value));
    return Math.ceil(value / step) * step;
}

export function drawChart(canvas, samples, start, end) {
    const ctx = canvas.getContext("2d");
    const { width, height } = canvas;
    const left = 44, right = 44, top = 46, bottom = 22;
    ctx.clearRect(0, 0, width, height);
    ctx.font = "11px system-ui, sans-serif";
    const finite = (v) => Number.isFinite(v);
    const largest = (key) => samples.reduce((m, s) => (finite(s[key]) && s[key] > m ? s[key] : m), 0);
    const topFlow = niceTop(largest("flow"));
    const topSpeed = niceTop(largest("speed"));
    // About 2000 points a line at most, the last sample always among them.
    const stride = Math.max(1, Math.ceil(samples.length / 2000));
    const drawn = [];
    for (let i = 0; i < samples.length; i += stride) drawn.push(i);
    if (samples.length > 0 && drawn[drawn.length - 1] !== samples.length - 1) drawn.push(samples.length - 1);
    const span = end > start ? end - start : 1;
    const x = (t) => left + ((t - start) / span) * (width - left - right);
    const y = (v, topValue) =>
        height - bottom - (Math.min(Math.max(v, 0), topValue) / topValue) * (height - top - bottom);

    ctx.strokeStyle = "#444a52";
    ctx.strokeRect(left, top, width - left - right, height - top - bottom);
    ctx.fillStyle = "#a9a6a2";
    ctx.textAlign = "left";
    ctx.fillText(`${start.toFixed(0)} s`, left, height - 6);
    ctx.textAlign = "right";
    ctx.fillText(`${end.toFixed(0)} s`, width - right, height - 6);
    ctx.fillStyle = "#f5b942";
    ctx.textAlign = "left";
    ctx.fillText(`total flow (to ${topFlow} GPH)`, 2, 12);
    ctx.fillStyle = "#6cb6ff";
    ctx.textAlign = "right";
    ctx.fillText(`speed (to ${topSpeed} kt)`, width - 2, 12);

    // Mode names in up to three rows above the plot, so that close changes stay readable.
    let lastMode = null;
    const rowEnds = [-Infinity, -Infinity, -Infinity];
    ctx.textAlign = "left";
    for (const s of samples) {
        if (s.mode !== lastMode) {
            ctx.strokeStyle = "#8b949e";
            ctx.setLineDash([3, 3]);
            ctx.beginPath();
            ctx.moveTo(x(s.time) + 0.5, top);
            ctx.lineTo(x(s.time) + 0.5, height - bottom);
            ctx.stroke();
            ctx.setLineDash([]);
            const name = kModeNames[s.mode] ?? s.mode;
            const at = x(s.time);
            let row = rowEnds.findIndex((end) => end < at);
            if (row < 0) row = rowEnds.indexOf(Math.min(...rowEnds));
            rowEnds[row] = at + ctx.measureText(name).width + 4;
            ctx.strokeStyle = "#8b949e";
            ctx.beginPath();
            ctx.moveTo(at + 0.5, top - 30 + row * 10);
            ctx.lineTo(at + 0.5, top);
            ctx.stroke();
            ctx.fillStyle = "#c9d1d9";
            ctx.fillText(name, at + 3, top - 22 + row * 10);
            lastMode = s.mode;
        }
    }
    for (const [key, topValue, colour] of [["flow", topFlow, "#f5b942"], ["speed", topSpeed, "#6cb6ff"]]) {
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
                ctx.lineTo(x(s.time), y(s[key], topValue));
            else
                ctx.moveTo(x(s.time), y(s[key], topValue));
            drawing = true;
        }
        ctx.stroke();
        ctx.lineWidth = 1;
    }
}
