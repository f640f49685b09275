// A snapshot keeps the 256-byte blocks that differ from the base, bit for
// bit (a double's -0 against 0 included), and a restore gives the memory back.
import assert from "node:assert/strict";
import {test} from "node:test";

import {baseImage, restoreSnapshot, takeSnapshot} from "../../../web/core/host/gauge_snapshot.js";

// A panel as the snapshot sees one: a gauge's memory, the panel's own state, a picture drawn again.
function fakeHost(pages) {
    const memory = new WebAssembly.Memory({ initial: pages });
    const host = {
        gauge: { memory, refreshViews() {} },
        saved: null,
        saveState: () => "panel state",
        loadState(state) { host.saved = state; },
        repaint() {},
    };
    return host;
}

test("the blocks that differ, in any word of them, and only those", () => {
    const host = fakeHost(2);
    const words = new Uint32Array(host.gauge.memory.buffer);
    words.fill(0x7ff80000, 64 * 5, 64 * 6);  // a block of not-a-numbers: the same bits count as the same
    const base = baseImage(host.gauge);
    // -0 where 0 was, equal as doubles; the last word of a block; one word among not-a-numbers; the very last.
    const changes = [[1, 0x80000000], [64 * 2 + 63, 1], [64 * 5 + 31, 0x7ff80001], [words.length - 1, 9]];
    for (const [at, value] of changes) words[at] = value;
    const snapshot = takeSnapshot(host, base);
    assert.deepEqual([...snapshot.memory.starts], [0, 64 * 2, 64 * 5, words.length - 64]);
    assert.equal(snapshot.memory.words.length, 4 * 64);

    const changed = Uint32Array.from(words);
    words.fill(12345);
    restoreSnapshot(host, snapshot, base);
    assert.deepEqual(words, changed);
    assert.equal(host.saved, "panel state");
});

test("a memory grown since the base is kept whole", () => {
    const host = fakeHost(1);
    const base = baseImage(host.gauge);
    host.gauge.memory.grow(1);
    const words = new Uint32Array(host.gauge.memory.buffer);
    words[words.length - 1] = 7;
    const snapshot = takeSnapshot(host, base);
    assert.equal(snapshot.memory.starts.length, words.length / 64);
    assert.deepEqual(snapshot.memory.words, words);
});
