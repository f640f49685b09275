// A click taken into the flight gives gaugehost's log with that --click,
// wherever it falls: on the first update, on the last, on an update where
// the profile clicks too, just before or after one, and after seeks that
// made the keyframes around it already.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight/flight_profile.js";
import {FlightRun} from "../../../web/core/flight/flight_run.js";
import {FlightTimeline} from "../../../web/core/flight/flight_timeline.js";
import {kLeftClick, kRightClick} from "../../../web/core/host/records.js";

import {bezel, compiled, freshPanel, gaugehost, gaugehostLog} from "./support.mjs";

const builtinText = execFileSync(gaugehost, ["--print-profile"]).toString("latin1");

function timelineOf(text) {
    return new FlightTimeline({ compiled, bitmaps: new Map([[4096, bezel]]), profile: parseFlightProfile(text, "p") });
}

test("a click taken in anywhere gives gaugehost's log with that --click, and seeks after it its updates", () => {
    const profileClick = timelineOf(builtinText).seek.keyUpdates[1];  // the first update the profile clicks at
    const cases = [
        { name: "on the first update", update: 0, word: kLeftClick },
        { name: "one update before the profile's click", update: profileClick - 1, word: kLeftClick },
        { name: "on the profile's click", update: profileClick, word: kRightClick },
        { name: "one update after it", update: profileClick + 1, word: kRightClick },
        { name: "on the last update", update: 6120, word: kLeftClick },
    ];
    for (const { name, update, word } of cases) {
        const timeline = timelineOf(builtinText);
        const run = new FlightRun(freshPanel(), timeline.profile);
        run.start();
        timeline.place(run, 6120);  // every keyframe made before the click
        timeline.addClick(word, 76, 29, update);
        const expected = gaugehostLog(builtinText, timeline.clickArguments());
        assert.equal(timeline.logText(timeline.count - 1), expected, name);
        assert.notEqual(expected, gaugehostLog(builtinText, []), `${name}: the click changed the flight`);
        const rows = expected.split("\n");
        for (const target of [update, 6120, Math.max(0, update - 1), 3000]) {
            const report = timeline.place(run, target);
            assert.equal(report.readout, rows[target + 1].split("\"")[1], `${name}: a seek to update ${target}`);
        }
    }
});
