// No save differs from the file opened by more than the gauge's own line:
// over every fixture, every window and every copy of the gauge, a place, a
// move and a remove leave every other line, and its line end, as it was (but
// for the line end a new last line takes from the one before it), and the
// panel holds the gauge once after a place, its line the one planned.
import assert from "node:assert/strict";
import {test} from "node:test";

import {
    moveGauge,
    placeGauge,
    plannedPlace,
    readPanelCfg,
    removeGauge,
    shownLine
} from "../../../web/core/panel_cfg/panel_cfg.js";
import {bytes, panelFixtures} from "../panel/panel_cfg_fixtures.mjs";
import {samplePanelCfg} from "../panel/sample_panel.mjs";

// The lines of a file as [text, line end] pairs.
function linesOf(data) {
    const text = Buffer.from(data).toString("latin1");
    const lines = [];
    let start = 0;
    for (let at = 0; at < text.length; ++at) {
        if (text[at] !== "\r" && text[at] !== "\n") continue;
        const end = text[at] === "\r" && text[at + 1] === "\n" ? 2 : 1;
        lines.push([text.slice(start, at), text.slice(at, at + end)]);
        at += end - 1;
        start = at + 1;
    }
    if (start < text.length) lines.push([text.slice(start), ""]);
    return lines;
}

// The lines of `before` but those taken out equal the lines of `after` but
// those put in, text and line end, the last line's end aside.
function onlyTheseLinesDiffer(before, takenOut, after, putIn, what) {
    const kept = linesOf(before).filter((_, i) => !takenOut.includes(i));
    const left = linesOf(after).filter((_, i) => !putIn.includes(i));
    assert.deepEqual(left.map(([text]) => text), kept.map(([text]) => text), what);
    assert.deepEqual(left.slice(0, -1), kept.slice(0, -1), `${what}: line ends`);
}

const fixtures = {
    ...panelFixtures,
    sample: samplePanelCfg
};

test("a place, a move or a remove changes the gauge's own lines alone", () => {
    for (const [name, text] of Object.entries(fixtures)) {
        const cfg = readPanelCfg(bytes(text));
        for (const section of cfg.windows) {
            for (const [x, y] of [[0, 0], [-5, 12345]]) {
                const what = `${name}: placed in [${section.name}] at ${x}, ${y}`;
                const result = placeGauge(cfg, section.number, x, y);
                const after = readPanelCfg(result.bytes);
                assert.equal(after.present.length, 1, `${what}: the gauge once`);
                const [{ section: where, gauge }] = after.present;
                assert.deepEqual([where.number, gauge.x, gauge.y], [section.number, x, y], what);
                const planned = plannedPlace(cfg, section.number, x, y);
                assert.deepEqual(
                    [planned.moved, planned.removed, planned.line], [result.moved, result.removed, result.line],
                    `${what}: planned as placed`);
                assert.equal(shownLine(after, gauge.line), result.line, `${what}: the line planned is the line saved`);
                const takenOut =
                    [...result.removed.map(({ line }) => line - 1), ...(result.moved ? [result.moved.gauge.line] : [])];
                onlyTheseLinesDiffer(cfg.bytes, takenOut, result.bytes, [gauge.line], what);
            }
            for (const { section: from, gauge } of cfg.present) {
                const what = `${name}: line ${gauge.lineNumber} moved from [${from.name}] to [${section.name}]`;
                const moved = moveGauge(cfg, gauge, section.number, 3, 4);
                const at = readPanelCfg(moved).present.filter(({ gauge: found }) => found.x === 3 && found.y === 4);
                assert.equal(at.length, 1, what);
                onlyTheseLinesDiffer(cfg.bytes, [gauge.line], moved, [at[0].gauge.line], what);
            }
        }
        for (const { gauge } of cfg.present) {
            onlyTheseLinesDiffer(
                cfg.bytes, [gauge.line], removeGauge(cfg, gauge), [], `${name}: line ${gauge.lineNumber} removed`);
        }
    }
});
