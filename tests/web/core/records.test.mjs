// records.js against the records themselves: the wasm preset builds
// record_layout.wasm from src/abi (offsetof, sizeof and the records' constants,
// laid out with 4-byte addresses), and every number of records.js must be there
// under the same name with the same value, and nothing more.
import assert from "node:assert/strict";
import {test} from "node:test";

import * as records from "../../../web/core/host/records.js";

import {copyDifferences, wasmTable} from "./support.mjs";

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
    const { rows, text } = wasmTable("record_layout.wasm", "RecordLayout", 2);
    const cpp = new Map(rows.map(([name, value]) => [text(name), value]));
    const js = flatten({...records }, "", new Map());
    assert.ok(cpp.size > 0);
    assert.deepEqual(copyDifferences(js, "records.js", cpp, "src/abi"), []);
});
