// The WebAssembly module as a host finds it, and the two small modules the host writes by hand.
import assert from "node:assert/strict";
import {test} from "node:test";

import {compileGauge, ModuleError, ModuleFile} from "../../../web/core/host/gauge_module.js";
import {Descriptor, ImportTable, kAddressBytes, Linkage, Services} from "../../../web/core/host/records.js";
import {doubleCallerModuleBytes, serviceModuleBytes} from "../../../web/core/host/wasm_bytes.js";

import {compiled, wasmBytes} from "./support.mjs";

test("the module imports nothing and exports its memory, its function table, Linkage and ImportTable", () => {
    assert.deepEqual(WebAssembly.Module.imports(compiled), []);
    const exports = WebAssembly.Module.exports(compiled).map((e) => `${e.kind} ${e.name}`).sort();
    assert.deepEqual(
        exports, ["global ImportTable", "global Linkage", "memory memory", "table __indirect_function_table"]);
    assert.ok(wasmBytes.length < 16384, `a few kilobytes: ${wasmBytes.length} bytes`);
});

test("the records as loaded: 4-byte addresses, routines as table indices", () => {
    const g = new ModuleFile(compiled);
    assert.equal(g.u32(g.linkage + Linkage.moduleId), 19);
    const descriptor = g.u32(g.linkage + Linkage.gaugeTable);
    assert.equal(g.u32(g.linkage + Linkage.gaugeTable + kAddressBytes), 0);
    assert.equal(g.u32(descriptor + Descriptor.layoutVersion), 610);
    assert.equal(g.text(g.u32(descriptor + Descriptor.name), 32), "OXR.Frugalyzer");
    assert.equal(g.u32(descriptor + Descriptor.reserved44), 40);
    assert.equal(g.u32(g.importTable + ImportTable.firstId), 15);
    assert.equal(g.u32(g.importTable + ImportTable.firstAddress), 0);
    for (const field of ["query", "install", "initialize", "update", "generate", "draw", "kill"]) {
        assert.equal(typeof g.table.get(g.u32(descriptor + Descriptor[field])), "function", field);
    }
    assert.ok(g.hostBase >= g.memory.buffer.byteLength - 65536, "the host's page lies past the module's own memory");
});

test("a module that is not the gauge is refused with a reason", () => {
    assert.throws(() => compileGauge(new Uint8Array([1, 2, 3])), ModuleError);
    assert.throws(() => compileGauge(serviceModuleBytes(Services)), /imports/);
    assert.throws(() => compileGauge(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])), /exports no global Linkage/);
});

test("the double caller passes a double's bits through untouched, signalling not-a-numbers included", () => {
    const memory = new WebAssembly.Memory({ initial: 1 });
    const table = new WebAssembly.Table({ initial: 1, element: "anyfunc" });
    // A routine (f64) -> f64 that returns its argument, written like the caller.
    const identity = new Uint8Array([
        0, 0x61, 0x73, 0x6d, 1, 0, 0,    0, 1, 6,  1, 0x60, 1, 0x7c, 1,    0x7c, 3,   2,
        1, 0,    7,    5,    1, 1, 0x66, 0, 0, 10, 6, 1,    4, 0,    0x20, 0,    0x0b
    ]);
    table.set(0, new WebAssembly.Instance(new WebAssembly.Module(identity)).exports.f);
    const caller =
        new WebAssembly.Instance(new WebAssembly.Module(doubleCallerModuleBytes()), { gauge: { memory, table } });
    const view = new DataView(memory.buffer);
    for (const [low, high] of [[1, 0x7ff00000], [0x12345678, 0xfff4abcd], [0, 0x80000000], [0xffffffff, 0x7fefffff]]) {
        view.setUint32(16, low, true);
        view.setUint32(20, high, true);
        caller.exports.callDouble(0, 16);
        assert.deepEqual([view.getUint32(16, true), view.getUint32(20, true)], [low, high]);
    }
});

test("textIs answers as comparing text() would, at the memory's end and the limit too", () => {
    const g = new ModuleFile(compiled);
    const end = g.bytes.length;
    const put = (at, text) => [...text].forEach((c, i) => {
        g.bytes[at + i] = c.charCodeAt(0);
    });
    put(100, "12.5 GPH\0");
    put(end - 3, "abc");
    g.bytes[200] = 0xe9;
    g.bytes[201] = 0;
    const cases = [
        [100, 256, "12.5 GPH"],
        [100, 256, "12.5 GP"],
        [100, 256, "12.5 GPH!"],
        [100, 256, ""],
        [100, 4, "12.5"],
        [100, 4, "12.5 "],
        [100, 256, "12.5 GPH\0"],
        [end - 3, 256, "abc"],
        [end - 3, 3, "abc"],
        [end - 3, 2, "ab"],
        [end - 3, 256, "abc\0"],
        [200, 8, "\xe9"],
        [end + 5, 4, ""],
        [end + 5, 4, "\0\0\0\0"],
    ];
    for (const [at, limit, text] of cases)
        assert.equal(g.textIs(at, limit, text), g.text(at, limit) === text, JSON.stringify([at - end, limit, text]));
});
