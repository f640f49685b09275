// The whole state of a loaded gauge and its host between two panel updates:
// the module's memory and its host's own few values. A snapshot keeps only
// the blocks of memory that differ from a base image of the same gauge (the
// gauge has no heap, so a flight dirties a few blocks: its data, its stack,
// the host's buffers), so that thousands of them fit in a few megabytes.

import {blockDifferModuleBytes} from "./wasm_bytes.js";

const kBlockWords = 64;  // 256 bytes
const kPageBytes = 65536;

// The memory as it is now, whole: the base the snapshots of a flight are taken against.
export function baseImage(gauge) { return new Uint32Array(gauge.memory.buffer.slice(0)); }

// The blocks of the memory that differ from `base`: {length, starts, words}.
function changedBlocks(memory, base) {
    const now = new Uint32Array(memory.buffer);
    const starts = base.length === now.length ?
        differOf(base).changedStarts(now) :
        Uint32Array.from({ length: now.length / kBlockWords }, (_, i) => i * kBlockWords);
    const words = new Uint32Array(starts.length * kBlockWords);
    starts.forEach((start, i) => words.set(now.subarray(start, start + kBlockWords), i * kBlockWords));
    return { length: now.length, starts, words };
}

// A base image's block differ, made once: a module that holds the base and compares an image with it.
const differs = new WeakMap();
function differOf(base) {
    let differ = differs.get(base);
    if (differ === undefined) {
        differ = new BlockDiffer(base);
        differs.set(base, differ);
    }
    return differ;
}

class BlockDiffer {
    constructor(base) {
        const { exports } = new WebAssembly.Instance(new WebAssembly.Module(blockDifferModuleBytes()), {});
        this.changedBlocks = exports.changedBlocks;
        this.bytes = base.byteLength;
        // The base, an image as large, and a word for each block of it.
        const blocks = this.bytes / (4 * kBlockWords);
        const needed = 2 * this.bytes + 4 * blocks;
        exports.memory.grow(Math.ceil(needed / kPageBytes) - exports.memory.buffer.byteLength / kPageBytes);
        this.memory = new Uint32Array(exports.memory.buffer);
        this.memory.set(base);
    }

    // The word index of each block of `now` (as long as the base) that differs from the base.
    changedStarts(now) {
        const words = this.bytes / 4;
        this.memory.set(now, words);
        const count = this.changedBlocks(this.bytes);
        return this.memory.slice(2 * words, 2 * words + count);
    }
}

// host: a GaugeHost; its gauge's memory is compared with `base`.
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

// Bytes the module comparing images with `base` holds, for the same figures.
export function comparingBytes(base) { return differs.get(base)?.memory.byteLength ?? 0; }

// Bytes a snapshot's memory part holds, for the figures of the page's bench.
export function snapshotBytes(snapshot) { return snapshot.memory.words.byteLength + snapshot.memory.starts.byteLength; }
