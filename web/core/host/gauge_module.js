// The gauge module, OXR.Frugalyzer.wasm, loaded as a host loads a library:
// its memory, its function table and the two exported records. It imports
// nothing. The host's own records (its service table, text buffers, the
// record of a loaded bitmap) live in a page of memory added for the host,
// which the module never uses.

import {doubleCallerModuleBytes} from "./wasm_bytes.js";

const kPageBytes = 65536;

export class ModuleError extends Error {}

// The compiled module, checked: it imports nothing and exports what a host looks up.
export function compileGauge(bytes) {
    let module;
    try {
        module = new WebAssembly.Module(bytes);
    } catch (error) {
        throw new ModuleError(`not a WebAssembly module: ${error.message}`);
    }
    const imports = WebAssembly.Module.imports(module);
    if (imports.length !== 0)
        throw new ModuleError(`the module imports ${imports.map((i) => `${i.module}.${i.name}`).join(", ")}`);
    const exports = new Map(WebAssembly.Module.exports(module).map((e) => [e.name, e.kind]));
    for (const [needed, kind] of [["Linkage", "global"], ["ImportTable", "global"], ["memory", "memory"]]) {
        if (exports.get(needed) !== kind) throw new ModuleError(`the module exports no ${kind} ${needed}`);
    }
    if (![...exports.values()].includes("table")) throw new ModuleError("the module exports no function table");
    return module;
}

// The gauge module loaded from its bytes, the name the C++ hosts give a loaded
// module too: a fresh load gives the gauge's state at load.
export class ModuleFile {
    constructor(compiled) {
        const instance = new WebAssembly.Instance(compiled, {});
        const exports = instance.exports;
        this.memory = exports.memory;
        this.table = Object.values(exports).find((e) => e instanceof WebAssembly.Table);
        this.linkage = exports.Linkage.value >>> 0;
        this.importTable = exports.ImportTable.value >>> 0;
        this.hostBase = this.memory.grow(1) * kPageBytes;
        this.hostBytes = kPageBytes;
        this.routines = [];  // table index -> the routine there, looked up once
        const caller = new WebAssembly.Instance(new WebAssembly.Module(doubleCallerModuleBytes()), {
            gauge: { memory: this.memory, table: this.table },
        });
        this.callDoubleAt = caller.exports.callDouble;
        this.refreshViews();
    }

    refreshViews() {
        this.view = new DataView(this.memory.buffer);
        this.bytes = new Uint8Array(this.memory.buffer);
    }

    u32(address) { return this.view.getUint32(address, true); }
    i32(address) { return this.view.getInt32(address, true); }
    setU32(address, value) { this.view.setUint32(address, value >>> 0, true); }

    // An 8-byte double as its two 32-bit words {low, high}: bits stay bits.
    doubleWords(address) { return { low: this.u32(address), high: this.u32(address + 4) }; }
    setDoubleWords(address, words) {
        this.setU32(address, words.low);
        this.setU32(address + 4, words.high);
    }

    // The text at address up to its terminator or `limit` bytes, a character per byte.
    text(address, limit) {
        let text = "";
        for (let at = address; at < address + limit && this.bytes[at] !== 0; ++at)
            text += String.fromCharCode(this.bytes[at]);
        return text;
    }

    // Whether text(address, limit) would give `text`, without making the string.
    textIs(address, limit, text) {
        const bytes = this.bytes;
        const length = Math.min(text.length, limit);
        if (length !== text.length || address < 0 || address + length > bytes.length)
            return this.text(address, limit) === text;
        for (let i = 0; i < length; ++i) {
            const byte = bytes[address + i];
            if (byte === 0 || byte !== text.charCodeAt(i)) return false;
        }
        return length === limit || (address + length < bytes.length && bytes[address + length] === 0);
    }

    // The routine at a table index, as a function of 32-bit words.
    routine(index) {
        let found = this.routines[index];
        if (found === undefined) {
            found = index < this.table.length ? this.table.get(index) : null;
            if (typeof found !== "function") throw new ModuleError(`no routine at table index ${index}`);
            this.routines[index] = found;
        }
        return found;
    }

    // Calls the routine at `index` with up to three words (those not given are 0,
    // as a routine taking fewer ignores the rest); the result as an unsigned word.
    call(index, a = 0, b = 0, c = 0) { return this.routine(index)(a | 0, b | 0, c | 0) >>> 0; }

    // Calls a routine taking and returning a double with the double at `slot`; the result replaces it.
    callDouble(index, slot) {
        this.routine(index);  // checks the index
        this.callDoubleAt(index, slot);
    }

    // Adds functions to the table; returns the index of the first.
    addRoutines(functions) {
        const first = this.table.grow(functions.length);
        functions.forEach((f, i) => this.table.set(first + i, f));
        return first;
    }
}
