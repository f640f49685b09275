// A seek that does not fly the flight from its start leaves the gauge as a
// straight flight does: at 1,000 random moments of random sessions (clicks of
// the profile's and the pilot's, failures, speeds about the readouts' dash
// limits, still and moving stretches), the module's whole memory, the host's
// own state and the update's report are the straight flight's, whatever the
// order the moments are reached in.
import assert from "node:assert/strict";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight/flight_profile.js";
import {FlightRun, sortedClicks} from "../../../web/core/flight/flight_run.js";
import {FlightSeek} from "../../../web/core/flight/flight_seek.js";
import {GaugeHost} from "../../../web/core/host/gauge_host.js";
import {ModuleFile} from "../../../web/core/host/gauge_module.js";
import {kLeftClick, kRightClick} from "../../../web/core/host/records.js";
import {generator} from "../seeded_random.mjs";

import {bezel, compiled} from "./support.mjs";

const kSessions = 10;
const kMomentsASession = 100;
const bitmaps = new Map([[4096, bezel]]);


// A profile of a few hundred seconds whose speeds cross the dash limits,
// with stretches held still (a failure among them), steps, and returns to
// an earlier row's values.
function randomProfileText(random) {
    const columns = ["time", "engines", "flow1", "flow2", "speed", "fuel1", "fuel2", "fuel3", "elec_fail", "click"];
    if (random.chance(0.7)) columns.splice(5, 0, "speed2");
    const speed = () => random.pick([0, -3, 10, 24.9, 25, 25.1, 60, 140, 300, 0.001]);
    const engines = 1 + Math.floor(random.next() * 4);
    let text = `${columns.join(",")}\n`;
    let time = 0;
    let row = {};
    const rows = [];
    for (let r = 0; r < 60; ++r) {
        const still = r !== 0 && random.chance(0.3);
        // Back to an earlier row's values, the failure as it comes: a text hidden that changes and comes back.
        if (r !== 0 && random.chance(0.2))
            row = {...random.pick(rows), elec_fail: random.chance(0.6) ? 1 : 0 };
        else if (!still)
            row = {
                flow1: (random.next() * 60).toFixed(3),
                flow2: (random.next() * 60).toFixed(3),
                speed: speed(),
                speed2: speed(),
                fuel1: (random.next() * 900).toFixed(1),
                fuel2: (random.next() * 900).toFixed(1),
                fuel3: (random.next() * 90).toFixed(1),
                elec_fail: random.chance(0.25) ? 1 : 0,
            };
        rows.push(row);
        const click = random.chance(0.15) ? random.pick(["left", "right"]) : "";
        const fields = {...row, time: time.toFixed(3), engines, click };
        text += `${columns.map((c) => fields[c]).join(",")}\n`;
        if (!random.chance(0.08)) time += random.pick([0.02, 0.5, 2, 7, 20]);
    }
    return text;
}

// Clicks of the pilot's, at random times, inside the text and beside it.
function pilotClicks(random, profile) {
    const clicks = [];
    const end = profile.times[profile.times.length - 1];
    for (let i = Math.floor(random.next() * 8); i > 0; --i) {
        clicks.push({
            time: Math.round(random.next() * end * 18) / 18,
            eventWord: random.chance(0.5) ? kLeftClick : kRightClick,
            x: random.pick([76, 30, 5]),
            y: random.pick([29, 20, 3]),
        });
    }
    return clicks;
}

function freshHost() {
    const host = new GaugeHost(new ModuleFile(compiled), { pictures: false });
    host.addBitmapResource(4096, bezel);
    return host;
}

// What a moment holds: the module's memory, the host's own state, the update's report.
function stateOf(host, report) {
    return { memory: new Uint8Array(host.gauge.memory.buffer.slice(0)), host: host.saveState(), report };
}

function firstDifferences(expected, actual) {
    const places = [];
    for (let i = 0; i < expected.length && places.length < 8; ++i)
        if (expected[i] !== actual[i]) places.push(`${i}: ${expected[i]} not ${actual[i]}`);
    return places.join(", ");
}

test("at 1,000 random moments a seek leaves the gauge and its host as a straight flight does", () => {
    const random = generator(27);
    let compared = 0;
    for (let session = 0; session < kSessions; ++session) {
        const profile = parseFlightProfile(randomProfileText(random), `session ${session}`);
        const extra = pilotClicks(random, profile);
        const clicks = sortedClicks(profile, extra);
        const straight = new FlightRun(freshHost(), profile, { extraClicks: extra });
        const moments = new Set();
        while (moments.size < Math.min(kMomentsASession, straight.count))
            moments.add(Math.floor(random.next() * straight.count));
        const expected = new Map();
        straight.start();
        while (!straight.done()) {
            const report = straight.step();
            if (moments.has(report.update)) expected.set(report.update, stateOf(straight.host, report));
        }
        const seek = new FlightSeek({ compiled, bitmaps, profile, clicks });
        const host = freshHost();
        const run = new FlightRun(host, profile, { extraClicks: extra });
        run.start();
        for (const target of [...moments].sort(() => random.next() - 0.5)) {
            const report = seek.place(run, target);
            const want = expected.get(target);
            const where = `session ${session}, update ${target}`;
            assert.equal(
                firstDifferences(want.memory, new Uint8Array(host.gauge.memory.buffer)), "", `${where}: memory`);
            assert.deepEqual(host.saveState(), want.host, `${where}: the host's state`);
            assert.deepEqual(report, want.report, `${where}: the report`);
            assert.equal(run.next, target + 1);
            ++compared;
        }
    }
    assert.equal(compared, kSessions * kMomentsASession);
});

test("each thing a straight flight leaves behind, a seek leaves too", () => {
    const cases = [
        // A hidden text that changes and comes back: the mark of the text on screen stays cleared.
        ["time,speed,flow1,elec_fail\n0,100,10,0\n10,100,10,0\n10,100,30,1\n20,100,10,1\n40,100,10,1\n", []],
        // A dash after numbers in range mode: the fuel aboard and the stack as the last number left them.
        ["time,speed,fuel1,click\n0,100,50,left\n0.2,100,50,left\n10,120,70,\n20,0,90,\n40,0,95,\n", []],
        // A failure over a click: the click clears the mark of the text on screen under the failure.
        [
            "time,speed,flow1,elec_fail\n0,100,10,0\n10,100,10,1\n40,100,10,1\n",
            [{ time: 20, eventWord: kLeftClick, x: 76, y: 29 }]
        ],
    ];
    for (const [text, extra] of cases) {
        const profile = parseFlightProfile(text, "case");
        const straight = new FlightRun(freshHost(), profile, { extraClicks: extra });
        straight.start();
        const states = [];
        while (!straight.done()) states.push(stateOf(straight.host, straight.step()));
        const seek = new FlightSeek({ compiled, bitmaps, profile, clicks: sortedClicks(profile, extra) });
        const run = new FlightRun(freshHost(), profile, { extraClicks: extra });
        run.start();
        for (let target = states.length - 1; target >= 0; target -= 7) {
            const report = seek.place(run, target);
            const where = `${text.split("\n").length - 2} rows, update ${target}`;
            assert.equal(
                firstDifferences(states[target].memory, new Uint8Array(run.host.gauge.memory.buffer)), "",
                `${where}: memory`);
            assert.deepEqual(run.host.saveState(), states[target].host, `${where}: the host's state`);
            assert.deepEqual(report, states[target].report, where);
        }
    }
});

test("a seek keeps a keyframe for each update with clicks and nothing for the updates between", () => {
    let text = "time,speed,elec_fail,click\n0,100,0,\n";
    for (let t = 600; t <= 48 * 3600; t += 600)
        text += `${t},${t % 7200 < 600 ? 10 : 120},${t % 9000 === 0 ? 1 : 0},${t % 36000 === 0 ? "left" : ""}\n`;
    const profile = parseFlightProfile(text, "two days");
    const seek = new FlightSeek({ compiled, bitmaps, profile, clicks: sortedClicks(profile) });
    const run = new FlightRun(freshHost(), profile);
    run.start();
    const report = seek.place(run, seek.count - 1);
    assert.equal(report.update, seek.count - 1);
    assert.equal(seek.keyframes.length, 1 + profile.clicks.length);
});
