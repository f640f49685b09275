// A click taken into the flight worked out ahead makes it be worked out
// again from the click's update on: from the last snapshot at or before that
// update, not the one after, wherever the click falls against the snapshots
// and the frontier; and the changes of look the chart marks are kept once
// each, a change at a snapshot's update included.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight_profile.js";
import {FlightTimeline, kSnapshotEvery} from "../../../web/core/flight_timeline.js";
import {kLeftClick, kRightClick} from "../../../web/core/records.js";

import {bezel, compiled, gaugehost, gaugehostLog} from "./support.mjs";

const builtinText = execFileSync(gaugehost, ["--print-profile"]).toString("latin1");

function timelineOf(text) {
    return new FlightTimeline({ compiled, bitmaps: new Map([[4096, bezel]]), profile: parseFlightProfile(text, "p") });
}

test("a click taken in next to a snapshot or at the frontier gives gaugehost's log with that --click", () => {
    const worked = 3000;  // updates 0 to 3000 worked out before the click
    const cases = [
        { name: "one update before a snapshot", update: 2 * kSnapshotEvery - 1, word: kLeftClick },
        { name: "on a snapshot", update: 2 * kSnapshotEvery, word: kRightClick },
        { name: "at the last update worked out", update: worked, word: kLeftClick },
        { name: "just past the frontier", update: worked + 1, word: kRightClick },
    ];
    for (const { name, update, word } of cases) {
        const timeline = timelineOf(builtinText);
        timeline.extendTo(worked);
        timeline.addClick(word, 76, 29, update);
        timeline.extendTo(timeline.count);
        const expected = gaugehostLog(builtinText, timeline.clickArguments());
        assert.equal(timeline.logText(timeline.count - 1), expected, name);
        assert.notEqual(expected, gaugehostLog(builtinText, []), `${name}: the click changed the flight`);
    }
});

test(
    "a change of look on a snapshot's update is one chart point after the flight is worked out again from there",
    () => {
        // The profile's click at 28.44 s falls on update 512 (28.444 s), the second snapshot's.
        let text = "time,engines,flow1,speed,click\n";
        for (let t = 0; t <= 200; t += 10) text += `${t},1,9,120,\n`;
        text = text.replace("30,1,9,120,\n", "28.44,1,9,120,left\n30,1,9,120,\n");
        const timeline = timelineOf(text);
        timeline.extendTo(2000);
        assert.ok(timeline.turns.includes(kSnapshotEvery), "the mode changes at update 512");
        timeline.addClick(kRightClick, 76, 29, kSnapshotEvery + 100);  // worked out again from update 512
        timeline.extendTo(timeline.count);
        const times = timeline.chartSamples(timeline.count - 1).map((s) => s.time);
        const repeated = times.filter((t, i) => i > 0 && t <= times[i - 1]);
        assert.deepEqual(repeated, [], "every chart point once, in time order");
        assert.deepEqual(timeline.turns, [...new Set(timeline.turns)].sort((a, b) => a - b));
    });
