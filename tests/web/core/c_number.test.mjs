// strtod's syntax and range errors, and printf's "%.Nf", as the desk host's C library has them.
import assert from "node:assert/strict";
import { test } from "node:test";

import { formatFixed, formatFixedWords, formatShort, parseCNumber } from "../../../web/core/c_number.js";

test("fields read as strtod reads them, errno and isfinite checked", () => {
    const cases = [
        ["5", 5], ["-0", -0], ["5.", 5], [".5", 0.5], ["+2.5e1", 25], ["  5", 5], ["\v5", 5], ["1e308", 1e308],
        ["2.2250738585072014e-308", 2.2250738585072014e-308], ["0x10", 16], ["+0x1p3", 8], ["0x.8", 0.5], ["0xAp-2", 2.5],
        ["0x1p-1074", 5e-324], ["0x1.8p-1073", 1.5e-323], ["0x1.fffffffffffffp1023", 1.7976931348623157e308],
        ["0x1.00000000000008p0", 1], ["0x1.00000000000018p0", 1.0000000000000004],
        // not numbers: nothing, junk, partly read, not finite, out of range (overflow, underflow, inexact subnormals)
        ["", null], ["fast", null], ["5 kt", null], ["1,5", null], ["1e", null], ["1e+", null], [".e1", null], ["0x", null],
        ["0x.p1", null], ["nan", null], ["infinity", null], ["1e309", null], ["-0x1.fffffffffffff8p1023", null],
        ["1e-400", null], ["1e-310", null], ["4.9e-324", null], ["2.2250738585072011e-308", null], ["0x1p-1075", null],
        ["0x1.8p-1074", null], ["5\v", null],
    ];
    for (const [field, expected] of cases) assert.equal(parseCNumber(field), expected, JSON.stringify(field));
});

test("%.Nf: the exact value rounded, ties to even; signs, not-a-numbers and infinities as glibc writes them", () => {
    const cases = [
        [0, 4, "0.0000"], [-0, 4, "-0.0000"], [0.03125, 4, "0.0312"], [0.0625, 3, "0.062"], [0.1875, 3, "0.188"],
        [20.8, 4, "20.8000"], [1 / 3, 4, "0.3333"], [-1e-5, 3, "-0.000"], [1e20, 3, "100000000000000000000.000"],
        [Infinity, 4, "inf"], [-Infinity, 4, "-inf"], [2.5, 0, "2"], [3.5, 0, "4"], [5e-324, 4, "0.0000"],
    ];
    for (const [x, digits, expected] of cases) assert.equal(formatFixed(x, digits), expected, `${x} to ${digits}`);
    assert.equal(formatFixedWords({ high: 0x7ff80000, low: 1 }, 4), "nan");
    assert.equal(formatFixedWords({ high: 0xfff80000, low: 0 }, 4), "-nan");
    assert.equal(formatFixedWords({ high: 0x7ff00000, low: 7 }, 4), "nan");  // signalling, as printf shows it
});

test("%g for messages", () => {
    const cases = [[1, "1"], [0.5, "0.5"], [100000, "100000"], [1234567, "1.23457e+06"], [1e-5, "1e-05"], [0.0001, "0.0001"],
        [123.456, "123.456"], [1e300, "1e+300"], [-2.5, "-2.5"], [340, "340"], [-0, "-0"]];
    for (const [x, expected] of cases) assert.equal(formatShort(x), expected, String(x));
});
