// The page's profile reader for `make bench`: the time it takes over 4 MB of
// hostile input (the largest file the page accepts), which a reader that
// backtracks would take hours over; the goal is under a second each. And the
// memory a read profile keeps, as a multiple of its file's size; the goal is
// at most 4.
//   node tests/web/profile_bench.mjs
import {spawnSync} from "node:child_process";
import {performance} from "node:perf_hooks";
import {fileURLToPath} from "node:url";

import {parseFlightProfile} from "../../web/core/flight/flight_profile.js";

const kBytes = 4 << 20;
const fill = (head, unit, tail = "") =>
    head + unit.repeat(Math.floor((kBytes - head.length - tail.length) / unit.length)) + tail;

const hostile = [
    ["a field of digits that ends badly", () => fill("time,speed\n0,", "9", "x\n")],
    ["a field of blanks that ends badly", () => fill("time,speed\n0,", " ", "x\n")],
    ["blanks and tabs before a CR", () => fill("time,speed\n0,1", " \t", "\r\n")],
    ["a number with a long fraction and exponent", () => fill("time,speed\n0,1.", "2", "e5x\n")],
    ["lone CRs", () => fill("time,speed\n", "\r", "0,1\r")],
    ["LF lines only, many rows", () => fill("time,speed\n", "0,1\n")],
    ["commas", () => fill("time,speed\n0,", ",", "\n")],
];

const kept = [
    ["rows of one time", () => fill("time\n", "0\n")],
    ["rows of one time and a click", () => fill("time,click\n", "0,left\n")],
    [
        "rows of rising times",
        () => {
            let text = "time,speed\n";
            for (let t = 0; text.length < kBytes; ++t) text += `${(t / 1000).toFixed(3)},1\n`;
            return text;
        }
    ],
    [
        "rows of five columns",
        () => {
            let text = "time,flow1,speed,fuel1,fuel2\n";
            for (let t = 0; text.length < kBytes; ++t) text += `${(t / 10).toFixed(1)},1,2,3,4\n`;
            return text;
        }
    ],
];
// Each kept profile measured in a process of its own, so that no other's
// garbage counts: the heap and array buffers after the read, less before.
const only = process.argv.indexOf("--keep");
if (only >= 0) {
    // The text as one flat string, as a file read gives it: not the chain of
    // pieces it was built from, whose flattening would count as kept.
    const text = Buffer.from(kept[Number(process.argv[only + 1])][1](), "latin1").toString("latin1");
    globalThis.gc();
    globalThis.gc();
    const before = process.memoryUsage();
    const profile = parseFlightProfile(text, "p.csv");
    globalThis.gc();
    globalThis.gc();
    const after = process.memoryUsage();
    const held = after.heapUsed - before.heapUsed + after.arrayBuffers - before.arrayBuffers;
    console.log(JSON.stringify({ held, rows: profile.times.length, bytes: text.length }));
    process.exit(0);
}

let slowest = 0;
console.log("profile reader, 4 MiB of hostile input (goal: under 1 s each):");
for (const [name, make] of hostile) {
    const text = make();
    const start = performance.now();
    try {
        parseFlightProfile(text, "p.csv");
    } catch {
        // a refused profile is as good a result as a read one
    }
    const seconds = (performance.now() - start) / 1000;
    slowest = Math.max(slowest, seconds);
    console.log(`  ${name.padEnd(44)} ${seconds.toFixed(3)} s`);
}


// The heap's count moves by a few hundred KiB between two collections with
// nothing kept between them, either way: a profile that keeps less is told so,
// not as a negative or as a number finer than the count is.
const kHeapNoise = 2 ** 19;
let largest = 0;
console.log("profile reader, what a read 4 MiB profile keeps (goal: at most 4 times the file):");
kept.forEach(([name], i) => {
    const run = spawnSync(
        process.execPath, ["--expose-gc", fileURLToPath(import.meta.url), "--keep", String(i)], { encoding: "utf8" });
    const { held, rows, bytes } = JSON.parse(run.stdout);
    const ratio = Math.max(held, 0) / bytes;
    largest = Math.max(largest, ratio);
    const kept = held < kHeapNoise ? `under ${kHeapNoise / 2 ** 20} MiB, within the heap's own noise` :
                                     `${(held / 2 ** 20).toFixed(1)} MiB, ${ratio.toFixed(2)} times the file`;
    console.log(`  ${name.padEnd(44)} ${kept} (${rows} rows kept)`);
});
console.log(`profile reader: slowest ${slowest.toFixed(3)} s, most memory ${largest.toFixed(2)} times the file`);
