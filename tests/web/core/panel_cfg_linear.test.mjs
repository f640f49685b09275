// The panel.cfg editor's reader is linear in the file: files of long runs of
// blanks, commas, ";" and "//" in keys, values and comments (where a
// backtracking expression takes time in the square of a run) are read, and
// the gauge placed, in time that grows with the file's size, not faster.
import assert from "node:assert/strict";
import {test} from "node:test";

import {kMaxPanelCfgBytes, placeGauge, readPanelCfg} from "../../../web/core/panel_cfg/panel_cfg.js";

// A seeded generator, so that a failure is the same file each run.
function random(seed) {
    let state = seed >>> 0;
    return (below) => {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        return state % below;
    };
}

const kPieces = [" ", "\t", ",", ";", "//", "/", "=", "gauge00", "7", "OXR.Frugalyzer", "x"];

// A file of `size` bytes: window sections whose lines are runs of hostile
// pieces, some runs tens of thousands long.
function hostileFile(size, seed) {
    const next = random(seed);
    const parts = [];
    let length = 0;
    const add = (text) => {
        parts.push(text);
        length += text.length;
    };
    while (length < size) {
        if (next(8) === 0) add(`[Window${next(100)}]\r\n`);
        const starts = ["gauge01=", "gauge02 = OXR.Frugalyzer,", "file=", "", ";", "  "];
        add(starts[next(starts.length)]);
        const runs = 1 + next(4);
        for (let i = 0; i < runs; ++i)
            add(kPieces[next(kPieces.length)].repeat(next(5) === 0 ? 1 + next(40000) : 1 + next(20)));
        add(next(2) === 0 ? "\r\n" : "\n");
    }
    return Uint8Array.from(Buffer.from(`[Window00]\n${parts.join("")}`.slice(0, size), "latin1"));
}

// The quickest of five runs of reading the file and placing the gauge, in
// ms: the least disturbed by other work on a shared machine.
function readAndPlaceTime(bytes) {
    let best = Infinity;
    for (let run = 0; run < 5; ++run) {
        const start = performance.now();
        const cfg = readPanelCfg(bytes);
        placeGauge(cfg, cfg.windows[0].number, 1, 2);
        best = Math.min(best, performance.now() - start);
    }
    return best;
}

test("1 MB of runs of blanks, commas, ; and // is read and edited within a second, in linear time", () => {
    const full = hostileFile(kMaxPanelCfgBytes - 1024, 1);
    const half = hostileFile(kMaxPanelCfgBytes / 2, 1);
    const fullTime = readAndPlaceTime(full);
    const halfTime = readAndPlaceTime(half);
    assert.ok(fullTime < 1000, `1 MB in ${fullTime.toFixed(0)} ms`);
    // Twice the file, about twice the time: a run's square would give four
    // times (hours, for a backtracking expression). The margin is for a busy machine.
    assert.ok(fullTime < 3 * halfTime + 100, `1 MB in ${fullTime.toFixed(0)} ms, 0.5 MB in ${halfTime.toFixed(0)} ms`);
});

test("one gauge line of a million blanks before a comment", () => {
    for (const run of [" ", "\t ", ",", ";", "//"]) {
        const line = `gauge00=OXR.Frugalyzer, 1, 2${run.repeat(Math.floor(1000000 / run.length))}x`;
        const start = performance.now();
        const cfg = readPanelCfg(Uint8Array.from(Buffer.from(`[Window00]\n${line}\n`, "latin1")));
        placeGauge(cfg, 0, 3, 4);
        const time = performance.now() - start;
        assert.deepEqual([cfg.present.length, cfg.present[0].gauge.x], [1, 1], JSON.stringify(run));
        assert.ok(time < 1000, `${JSON.stringify(run)}: ${time.toFixed(0)} ms`);
    }
});
