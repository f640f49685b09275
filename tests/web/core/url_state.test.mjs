// The address's fragment as the page writes and reads it, in Node: the time
// to the millisecond, rounded up so that a seek to it lands on the same
// update; at the flight's very start and end; never with a fourth decimal.
import assert from "node:assert/strict";
import {test} from "node:test";

import {formatFragment, parseFragment} from "../../../web/page/player/url_state.js";

test("the time is written to the millisecond, rounded up, and reads back inside the flight", () => {
    // [time, the flight's end, the fragment written]
    for (const [time, end, written] of [
             [0, 340, "time=0"], [340, 340, "time=340"], [172.3344, 340, "time=172.335"],
             [172.334, 340, "time=172.334"], [0.0001, 340, "time=0.001"], [21599.9995, 21599.9995, "time=21600"],
             [99.1, 340, "time=99.1"]]) {
        const fragment = formatFragment({ time });
        assert.equal(fragment, written, String(time));
        const read = parseFragment(`#${fragment}`, { start: 0, end });
        assert.equal(read.error, undefined, `${fragment} of a flight ending at ${end} s`);
        assert.ok(read.state.time >= time && read.state.time - time < 0.001, `${fragment}: ${read.state.time}`);
    }
});

test("a time outside the flight, or with a fourth decimal, is refused", () => {
    const flight = { start: 10, end: 340 };
    // [fragment, why, or null where it reads]
    for (const [fragment, why] of [
             ["time=10", null], ["time=340", null], ["time=339.999", null], ["time=10.001", null],
             ["time=340.001", /^time=340\.001 lies outside the flight \(0:00:10 to 0:05:40\)$/],
             ["time=9.999", /^time=9\.999 lies outside the flight/],
             ["time=100.1234", /^time=100\.1234 is not a number/],
             ["time=340.0000", /^time=340\.0000 is not a number of seconds$/], ["time=1e2", /is not a number/]]) {
        const read = parseFragment(fragment, flight);
        if (why === null)
            assert.equal(read.state?.time, Number(fragment.slice(5)), fragment);
        else
            assert.match(read.error ?? "", why, fragment);
    }
});
