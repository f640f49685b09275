// The whole state of a loaded gauge and its panel between two panel updates:
// the module's memory and the panel's own few values. A snapshot keeps only
// the blocks of memory that differ from a base image of the same gauge (the
// gauge has no heap, so a flight dirties a few blocks: its data, its stack,
// the host's buffers), so that thousands of them fit in a few megabytes.

const kBlockWords = 64;  // 256 bytes

// The memory as it is now, whole: the base the snapshots of a flight are taken against.
export function baseImage(gauge) { return new Uint32Array(gauge.memory.buffer.slice(0)); }

// The blocks of the memory that differ from `base`: {length, starts, words}.
function changedBlocks(memory, base) {
    const now = new Uint32Array(memory.buffer);
    const starts = [];
    const kept = [];
    for (let start = 0; start < now.length; start += kBlockWords) {
        const end = Math.min(start + kBlockWords, now.length);
        let same = base.length === now.length;
        for (let i = start; same && i < end; ++i) same = now[i] === base[i];
        if (!same) {
            starts.push(start);
            kept.push(now.subarray(start, end));
        }
    }
    const words = new Uint32Array(kept.reduce((n, block) => n + block.length, 0));
    let at = 0;
    for (const block of kept) {
        words.set(block, at);
        at += block.length;
    }
    return { length: now.length, starts: Uint32Array.from(starts), words };
}

// host: a PanelHost; its gauge's memory is compared with `base`.
export function takeSnapshot(host, base) {
    return { memory: changedBlocks(host.gauge.memory, base), panel: host.saveState() };
}

// Puts host (over the same compiled module as the snapshot's) in the
// snapshot's state and draws its picture again.
export function restoreSnapshot(host, snapshot, base) {
    const { length, starts, words } = snapshot.memory;
    const gauge = host.gauge;
    const now = new Uint32Array(gauge.memory.buffer);
    if (now.length !== length || base.length !== length)
        throw new RangeError("the snapshot is of a gauge with another memory size");
    now.set(base);
    let at = 0;
    for (const start of starts) {
        const size = Math.min(kBlockWords, length - start);
        now.set(words.subarray(at, at + size), start);
        at += size;
    }
    gauge.refreshViews();
    host.loadState(snapshot.panel);
    host.repaint();
}

// Bytes a snapshot's memory part holds, for the figures of the page's bench.
export function snapshotBytes(snapshot) { return snapshot.memory.words.byteLength + snapshot.memory.starts.byteLength; }
