// records.js against the records themselves: the wasm preset builds
// record_layout.wasm from src/abi (offsetof, sizeof and the records' constants,
// laid out with 4-byte addresses), and every number of records.js must be there
// under the same name with the same value, and nothing more.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {test} from "node:test";

import * as records from "../../../web/core/records.js";

import {build} from "./support.mjs";

// The {name, value} entries of the module's RecordLayout table, up to its null name.
function layoutTable(wasmBytes) {
    const { exports } = new WebAssembly.Instance(new WebAssembly.Module(wasmBytes), {});
    const view = new DataView(exports.memory.buffer);
    const bytes = new Uint8Array(exports.memory.buffer);
    const table = new Map();
    for (let entry = exports.RecordLayout.value >>> 0;; entry += 8) {
        const name = view.getUint32(entry, true);
        if (name === 0) return table;
        const end = bytes.indexOf(0, name);
        table.set(String.fromCharCode(...bytes.subarray(name, end)), view.getUint32(entry + 4, true));
    }
}

// Every number of records.js by its path: "Record.field", a constant's own name,
// and "Services.<service>.at" for the service list.
function flatten(value, name, into) {
    if (typeof value === "number") {
        into.set(name, value);
    } else if (Array.isArray(value)) {
        for (const item of value) flatten(item, `${name}.${item.name}`, into);
    } else if (typeof value === "object" && value !== null) {
        for (const [key, field] of Object.entries(value)) {
            if (key !== "name" || typeof field !== "string") flatten(field, name === "" ? key : `${name}.${key}`, into);
        }
    } else {
        throw new Error(`records.js: ${name} is neither a number nor a record`);
    }
    return into;
}

test("every number of records.js is the one src/abi lays out, and src/abi's table has no other", () => {
    const cpp = layoutTable(fs.readFileSync(path.join(build, "record_layout.wasm")));
    const js = flatten({...records }, "", new Map());
    assert.ok(cpp.size > 0);
    const differences = [];
    for (const [name, value] of js) {
        if (!cpp.has(name))
            differences.push(`${name} = ${value}: not in src/abi's table`);
        else if (cpp.get(name) !== value)
            differences.push(`${name} = ${value}: src/abi has ${cpp.get(name)}`);
    }
    for (const [name, value] of cpp) {
        if (!js.has(name)) differences.push(`${name}: missing from records.js (src/abi has ${value})`);
    }
    assert.deepEqual(differences, []);
});
