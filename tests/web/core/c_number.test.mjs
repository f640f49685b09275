// The desk host's number syntax and range, and printf's "%.Nf" as its C library has it.
import assert from "node:assert/strict";
import {test} from "node:test";

import {formatFixed, formatFixedWords, formatShort, parseDecimal} from "../../../web/core/flight/c_number.js";

test("fields read as the desk host reads numbers: decimal only, subnormals kept, beyond a double out of range", () => {
    const numbers = [
        ["5", 5],
        ["-0", -0],
        ["5.", 5],
        [".5", 0.5],
        ["+2.5e1", 25],
        ["1e308", 1e308],
        ["3E-2", 0.03],
        ["2.2250738585072014e-308", 2.2250738585072014e-308],
        ["2.2250738585072011e-308", 2.2250738585072011e-308],
        ["1e-310", 1e-310],
        ["4.9e-324", 5e-324],
        ["+4.9E-324", 5e-324],
        ["1e-400", 0],
        ["-1e-400", -0],
    ];
    for (const [field, expected] of numbers) assert.deepEqual(parseDecimal(field), { value: expected }, field);
    for (const field
             of ["1e309", "-1e400",
                 "1" +
                     "0".repeat(400)]) {
        assert.deepEqual(parseDecimal(field), { outOfRange: true }, field);
    }
    const notNumbers = [
        "", "fast", "5 kt", "1,5", "1e", "1e+", ".e1", ".", "+-1", "0x10", "0x", "+0x1p3", "nan", "inf", "infinity",
        "  5", "\v5", "5\v", "1 000"
    ];
    for (const field of notNumbers) assert.equal(parseDecimal(field), null, JSON.stringify(field));
});

test("%.Nf: the exact value rounded, ties to even; signs, not-a-numbers and infinities as glibc writes them", () => {
    const cases = [
        [0, 4, "0.0000"],
        [-0, 4, "-0.0000"],
        [0.03125, 4, "0.0312"],
        [0.0625, 3, "0.062"],
        [0.1875, 3, "0.188"],
        [20.8, 4, "20.8000"],
        [1 / 3, 4, "0.3333"],
        [-1e-5, 3, "-0.000"],
        [1e20, 3, "100000000000000000000.000"],
        [Infinity, 4, "inf"],
        [-Infinity, 4, "-inf"],
        [2.5, 0, "2"],
        [3.5, 0, "4"],
        [5e-324, 4, "0.0000"],
    ];
    for (const [x, digits, expected] of cases) assert.equal(formatFixed(x, digits), expected, `${x} to ${digits}`);
    assert.equal(formatFixedWords({ high: 0x7ff80000, low: 1 }, 4), "nan");
    assert.equal(formatFixedWords({ high: 0xfff80000, low: 0 }, 4), "-nan");
    assert.equal(formatFixedWords({ high: 0x7ff00000, low: 7 }, 4), "nan");  // signalling, as printf shows it
});

test("%g for messages", () => {
    const cases = [
        [1, "1"], [0.5, "0.5"], [100000, "100000"], [1234567, "1.23457e+06"], [1e-5, "1e-05"], [0.0001, "0.0001"],
        [123.456, "123.456"], [1e300, "1e+300"], [-2.5, "-2.5"], [340, "340"], [-0, "-0"]
    ];
    for (const [x, expected] of cases) assert.equal(formatShort(x), expected, String(x));
});
