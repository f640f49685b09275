// Two tiny WebAssembly modules written byte by byte, for what JavaScript
// cannot do itself: put a JavaScript function into a module's function table
// (only WebAssembly functions go there, so a module imports the function and
// exports it back as one), and call a table entry that takes and returns a
// double without the value ever becoming a JavaScript number (which may
// change the bits of a not-a-number).

const kI32 = 0x7f;
const kF64 = 0x7c;
const kFuncRef = 0x70;

function unsignedLeb(value) {
    const bytes = [];
    do {
        let byte = value & 0x7f;
        value >>>= 7;
        if (value !== 0) byte |= 0x80;
        bytes.push(byte);
    } while (value !== 0);
    return bytes;
}

function vector(items) { return [...unsignedLeb(items.length), ...items.flat()]; }

function name(text) { return vector([...text].map((c) => c.charCodeAt(0))); }

function section(id, content) { return [id, ...unsignedLeb(content.length), ...content]; }

function functionType(params, results) { return [0x60, ...vector(params), ...vector(results)]; }

function moduleBytes(sections) {
    return new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, ...sections.flat()]);
}

// A module importing `functions` ({name, words}: a routine of `words` 32-bit
// arguments returning one) from "host" and exporting each under its name.
export function serviceModuleBytes(functions) {
    const arities = [...new Set(functions.map((f) => f.words))];
    const types = arities.map((words) => functionType(new Array(words).fill(kI32), [kI32]));
    const imports =
        functions.map((f) => [...name("host"), ...name(f.name), 0x00, ...unsignedLeb(arities.indexOf(f.words))]);
    const exports = functions.map((f, index) => [...name(f.name), 0x00, ...unsignedLeb(index)]);
    return moduleBytes([section(1, vector(types)), section(2, vector(imports)), section(7, vector(exports))]);
}

// A module importing "gauge"."memory" and "gauge"."table" and exporting
// callDouble(routine, slot): the double at address slot is passed to table
// entry `routine` (a routine taking and returning one double) and its result
// is stored back at slot.
export function doubleCallerModuleBytes() {
    const types = [functionType([kF64], [kF64]), functionType([kI32, kI32], [])];
    const imports = [
        [...name("gauge"), ...name("memory"), 0x02, 0x00, 0x00],
        [...name("gauge"), ...name("table"), 0x01, kFuncRef, 0x00, 0x00],
    ];
    const body = [
        0x00,              // no locals
        0x20, 0x01,        // local.get slot (where the result goes)
        0x20, 0x01,        // local.get slot
        0x2b, 0x03, 0x00,  // f64.load
        0x20, 0x00,        // local.get routine
        0x11, 0x00, 0x00,  // call_indirect (f64) -> f64, table 0
        0x39, 0x03, 0x00,  // f64.store
        0x0b,              // end
    ];
    return moduleBytes([
        section(1, vector(types)),
        section(2, vector(imports)),
        section(3, vector([[0x01]])),
        section(7, vector([[...name("callDouble"), 0x00, 0x00]])),
        section(10, vector([[...unsignedLeb(body.length), ...body]])),
    ]);
}

// A module with a memory of its own exporting changedBlocks(bytes): the
// memory holds a base image at 0 and an image of the same size at `bytes` (a
// multiple of 256); the word index of each 256-byte block where the two
// differ goes, in order, into the 32-bit words from 2 * bytes on; returns
// how many. It compares 64 bits at a time, which JavaScript cannot.
export function blockDifferModuleBytes() {
    const [bytes, block, end, at, count] = [0, 1, 2, 3, 4];  // the parameter, then the locals
    const get = (local) => [0x20, local];
    const body = [
        0x01,
        0x04,
        kI32,  // four i32 locals: block, end, at, count
        0x03,
        0x40,  // loop over the blocks
        ...get(block),
        0x41,
        0x80,
        0x02,
        0x6a,
        0x21,
        end,  // end = block + 256
        ...get(block),
        0x21,
        at,  // at = block
        0x02,
        0x40,  // block: the block is the same
        0x02,
        0x40,  // block: the block differs
        0x03,
        0x40,  // loop over its 64-bit words
        ...get(at),
        0x29,
        0x03,
        0x00,  // i64.load base[at]
        ...get(at),
        ...get(bytes),
        0x6a,
        0x29,
        0x03,
        0x00,  // i64.load image[at]
        0x52,
        0x0d,
        0x01,  // differ: br_if to "the block differs"
        ...get(at),
        0x41,
        0x08,
        0x6a,
        0x22,
        at,  // at += 8
        ...get(end),
        0x49,
        0x0d,
        0x00,  // at < end: br_if to the next word
        0x0b,  // end of the words
        0x0c,
        0x01,  // all the same: br past the record
        0x0b,  // end of "the block differs"
        ...get(bytes),
        0x41,
        0x01,
        0x74,
        ...get(count),
        0x41,
        0x02,
        0x74,
        0x6a,  // 2 * bytes + 4 * count
        ...get(block),
        0x41,
        0x02,
        0x76,
        0x36,
        0x02,
        0x00,  // i32.store block / 4
        ...get(count),
        0x41,
        0x01,
        0x6a,
        0x21,
        count,  // ++count
        0x0b,   // end of "the block is the same"
        ...get(end),
        0x22,
        block,
        ...get(bytes),
        0x49,
        0x0d,
        0x00,  // block = end; block < bytes:
               // next block
        0x0b,  // end of the blocks
        ...get(count),
        0x0b,
    ];
    return moduleBytes([
        section(1, vector([functionType([kI32], [kI32])])),
        section(3, vector([[0x00]])),
        section(5, vector([[0x00, 0x01]])),  // one memory of at least one page
        section(7, vector([[...name("changedBlocks"), 0x00, 0x00], [...name("memory"), 0x02, 0x00]])),
        section(10, vector([[...unsignedLeb(body.length), ...body]])),
    ]);
}
