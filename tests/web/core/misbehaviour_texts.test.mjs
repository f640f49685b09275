// The page's misbehaviour lines against the host kit's: the wasm preset builds
// misbehaviour_texts.wasm from the kit's table of lines, and every kind of
// gauge_host.js's Misbehaviour must be there under the same name with the same
// line, and no kind more.
import assert from "node:assert/strict";
import {test} from "node:test";

import {Misbehaviour} from "../../../web/core/host/gauge_host.js";

import {copyDifferences, wasmTable} from "./support.mjs";

// The token each line is made with; a line that names none ignores it.
const token = -172;

test("every misbehaviour line of gauge_host.js is the host kit's, and the kit has no other", () => {
    const { rows, text } = wasmTable("misbehaviour_texts.wasm", "MisbehaviourTexts", 3);
    const kit = new Map(rows.map(
        ([name, before, after]) => [text(name), text(before) + (after === 0 ? "" : `${token}${text(after)}`)]));
    const page = new Map(Object.entries(Misbehaviour).map(([name, describe]) => [name, describe(token)]));
    assert.ok(kit.size > 0);
    assert.deepEqual(copyDifferences(page, "gauge_host.js", kit, "the host kit"), []);
});
