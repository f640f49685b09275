// The chart's points come from the changes kept as the flight is worked out:
// the same points as a walk over every update picks, for any stretch, after
// clicks that make part of the flight be worked out again too.
import assert from "node:assert/strict";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight_profile.js";
import {FlightTimeline} from "../../../web/core/flight_timeline.js";
import {kLeftClick, kRightClick} from "../../../web/core/records.js";

import {bezel, compiled} from "./support.mjs";

// Every update whose index is a multiple of the stride, the last one, and
// every one whose mode, colour or darkness differs from the one before.
function walkedSamples(timeline, last) {
    const end = Math.min(last, timeline.frontier - 1);
    const stride = Math.max(1, Math.ceil((end + 1) / 2000));
    const look = (i) => [timeline.readoutModes[timeline.readoutOf[i]], timeline.colourOf[i], timeline.shownOf[i]];
    const picked = [];
    for (let i = 0; i <= end; ++i) {
        const same = i !== 0 && JSON.stringify(look(i)) === JSON.stringify(look(i - 1));
        if (i % stride === 0 || i === end || !same) picked.push(timeline.run.timeOf(i));
    }
    return picked;
}

test("the chart's points are a walk's over every update, for any stretch, clicks and all", () => {
    let text = "time,engines,flow1,speed,elec_fail,click\n";
    for (let t = 0; t <= 3000; t += 20)
        text += `${t},1,${8 + (t % 7)},${t % 400 < 30 ? 10 : 130},${t % 900 < 40 ? 1 : 0},${
            t % 300 === 100   ? "left" :
                t % 700 === 0 ? "right" :
                                ""}\n`;
    const timeline =
        new FlightTimeline({ compiled, bitmaps: new Map([[4096, bezel]]), profile: parseFlightProfile(text, "p") });
    const check = (when) => {
        for (const last of [0, 1, 1999, 2000, 2001, 4097, timeline.frontier - 1, timeline.count + 5]) {
            assert.deepEqual(
                timeline.chartSamples(last).map((s) => s.time), walkedSamples(timeline, last),
                `${when}, up to ${last}`);
        }
    };
    check("none worked out");
    timeline.extendTo(30000);
    check("part worked out");
    timeline.addClick(kRightClick, 10, 10, 12345);
    timeline.extendTo(timeline.count);
    check("a click taken in");
    timeline.clearClicks();
    timeline.addClick(kLeftClick, 10, 10, 40000);
    timeline.extendTo(50000);
    check("the clicks cleared, another taken in and part worked out again");
});
