// What the core tests share: the module and the bezel from this build folder.
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

import {decodeDib} from "../../../web/core/bitmap/dib.js";
import {GaugeHost} from "../../../web/core/host/gauge_host.js";
import {compileGauge, ModuleFile} from "../../../web/core/host/gauge_module.js";

export const build = process.env.OXR_WEB_BUILD;
export const wasmBytes = fs.readFileSync(path.join(build, "OXR.Frugalyzer.wasm"));
export const bezelBytes = fs.readFileSync(path.join(build, "bezel.bmp"));
export const compiled = compileGauge(wasmBytes);
export const bezel = decodeDib(bezelBytes);

export const gaugehost = path.join(build, "gaugehost");

// gaugehost's log of a profile (its CSV text) with these extra arguments, in a folder of the test's own.
export function gaugehostLog(profileText, args) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-web-clicks-"));
    try {
        const profileFile = path.join(folder, "profile.csv");
        const logFile = path.join(folder, "log.csv");
        fs.writeFileSync(profileFile, profileText, "latin1");
        execFileSync(
            gaugehost, ["--profile", profileFile, "--log", logFile, ...args],
            { stdio: ["ignore", "ignore", "inherit"] });
        return fs.readFileSync(logFile, "latin1");
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// A panel over a fresh load of the gauge, with the bezel to load.
export function freshPanel() {
    const host = new GaugeHost(new ModuleFile(compiled));
    host.addBitmapResource(4096, bezel);
    return host;
}

// The rows of the table that a WebAssembly module of this build exports as
// `symbol`: `words` 32-bit words a row, up to the row whose first word (its
// name's address) is 0. text(address) reads a C string of the module.
export function wasmTable(file, symbol, words) {
    const { exports } = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(path.join(build, file))), {});
    const view = new DataView(exports.memory.buffer);
    const bytes = new Uint8Array(exports.memory.buffer);
    const text = (at) => String.fromCharCode(...bytes.subarray(at, bytes.indexOf(0, at)));
    const rows = [];
    for (let row = exports[symbol].value >>> 0;; row += 4 * words) {
        const entry = Array.from({ length: words }, (_, i) => view.getUint32(row + 4 * i, true));
        if (entry[0] === 0) return { rows, text };
        rows.push(entry);
    }
}

// Each way the page's copy (a Map of name to value, from `copyName`) differs
// from the C++ side's (from `sourceName`): a value of its own, a name that
// only one of them has.
export function copyDifferences(copy, copyName, source, sourceName) {
    const show = JSON.stringify;
    const differences = [];
    for (const [name, value] of copy) {
        if (!source.has(name))
            differences.push(`${name} = ${show(value)}: not in ${sourceName}'s table`);
        else if (source.get(name) !== value)
            differences.push(`${name} = ${show(value)}: ${sourceName} has ${show(source.get(name))}`);
    }
    for (const [name, value] of source) {
        if (!copy.has(name)) differences.push(`${name}: missing from ${copyName} (${sourceName} has ${show(value)})`);
    }
    return differences;
}
