// The page's short texts: flight times as h:mm:ss, the saved log's name and
// values in their fields.
import assert from "node:assert/strict";
import {test} from "node:test";

import {clockText} from "../../../web/core/flight/clock_text.js";
import {logFileName} from "../../../web/core/flight/update_report.js";
import {fieldText} from "../../../web/page/player/controls.js";

test("flight times show as h:mm:ss, the fraction dropped", () => {
    for (const [seconds, text] of [
             [0, "0:00:00"], [59.99, "0:00:59"], [100.9, "0:01:40"], [3599, "0:59:59"], [3600, "1:00:00"],
             [21600, "6:00:00"], [172800, "48:00:00"], [-5.5, "-0:00:05"], [-0.5, "0:00:00"], [NaN, "NaN"]]) {
        assert.equal(clockText(seconds), text, String(seconds));
    }
});

test("the saved log is named after the profile", () => {
    for (const [name, file] of [
             ["flight.csv", "flight-log.csv"], ["built-in-flight", "built-in-flight-log.csv"],
             ["../x y.CSV", "x-y-log.csv"], ["a/b\\c:d.csv", "a-b-c-d-log.csv"], ["été.csv", "été-log.csv"],
             [".csv", "flight-log.csv"], ["...", "flight-log.csv"], ["a.b.csv", "a.b-log.csv"],
             [`${"x".repeat(300)}.csv`, `${"x".repeat(80)}-log.csv`]]) {
        assert.equal(logFileName(name), file, name);
    }
});

test("a field shows up to four decimals, and never 0 for a value that is not", () => {
    for (const [value, text] of [
             [2, "2"], [12.5, "12.5"], [1 / 3, "0.3333"], [1e-310, "1e-310"], [0.00004, "0.00004"],
             [-0.00004, "-0.00004"], [0, "0"], [1.00004, "1"], [1e21, "1e+21"], [Infinity, "Infinity"]]) {
        assert.equal(fieldText(value), text, String(value));
    }
});
