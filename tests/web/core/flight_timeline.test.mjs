// The chart's points come from keyframes, not from every update worked out:
// about kChartPoints evenly, the last, and every update whose mode, colour or
// darkness differs from the one before, each with the straight flight's
// values at that update; made again, the same way, after clicks change.
import assert from "node:assert/strict";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight/flight_profile.js";
import {FlightRun} from "../../../web/core/flight/flight_run.js";
import {FlightTimeline, kChartPoints} from "../../../web/core/flight/flight_timeline.js";
import {modeOfReadout} from "../../../web/core/flight/update_report.js";
import {kLeftClick, kRightClick, Token} from "../../../web/core/host/records.js";

import {bezel, compiled, freshPanel} from "./support.mjs";

// Each update's chart point, from a straight flight with the timeline's clicks.
function straightPoints(timeline) {
    const host = freshPanel();
    const run = new FlightRun(host, timeline.profile);
    run.clicks = timeline.clicks;
    run.start();
    const points = [];
    const words = new DataView(new ArrayBuffer(8));
    while (!run.done()) {
        const r = run.step();
        words.setUint32(0, r.totalFlowWords.low, true);
        words.setUint32(4, r.totalFlowWords.high, true);
        points.push({
            time: r.time,
            flow: words.getFloat64(0, true),
            speed: host.variable(r.colour === 0x00f54b ? Token.alternateSpeed : Token.primarySpeed),
            mode: modeOfReadout(r.readout),
            shown: r.textShown,
            colour: r.colour,
        });
    }
    return points;
}

test("the chart's points are the straight flight's, every change of look among them, clicks and all", () => {
    let text = "time,engines,flow1,speed,elec_fail,click\n";
    for (let t = 0; t <= 3000; t += 20)
        text += `${t},1,${8 + (t % 7)},${t % 400 < 30 ? 10 : 130},${t % 900 < 40 ? 1 : 0},${
            t % 300 === 100   ? "left" :
                t % 700 === 0 ? "right" :
                                ""}\n`;
    const timeline =
        new FlightTimeline({ compiled, bitmaps: new Map([[4096, bezel]]), profile: parseFlightProfile(text, "p") });
    const check = (when) => {
        const points = straightPoints(timeline);
        const samples = timeline.chartSamples();
        const byTime = new Map(points.map((p, i) => [p.time, i]));
        for (const s of samples) assert.deepEqual(s, points[byTime.get(s.time)], `${when}: the point at ${s.time} s`);
        const times = new Set(samples.map((s) => s.time));
        const look = (p) => `${p.mode} ${p.colour} ${p.shown}`;
        const turns = points.filter((p, i) => i === 0 || look(p) !== look(points[i - 1]));
        assert.deepEqual(turns.filter((p) => !times.has(p.time)), [], `${when}: every change of look`);
        assert.ok(times.has(points[points.length - 1].time), `${when}: the last update`);
        assert.ok(samples.length <= kChartPoints + 3 * turns.length + 40, `${when}: ${samples.length} points`);
        assert.ok(samples.every((s, i) => i === 0 || s.time > samples[i - 1].time), `${when}: in time order, once`);
    };
    check("the profile's clicks");
    timeline.addClick(kRightClick, 10, 10, 12345);
    check("a click taken in");
    timeline.clearClicks();
    timeline.addClick(kLeftClick, 76, 29, 40000);
    check("the clicks cleared and another taken in");
});
