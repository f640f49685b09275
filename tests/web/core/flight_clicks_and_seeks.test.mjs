// The pilot's clicks are part of the live flight: made at any time, kept
// across seeks back and forth, they give the log gaugehost gives with the same
// clicks as --click options (the real binary of this build). A seek anywhere
// is a restore and a short replay that leaves the gauge as a straight run
// leaves it; Play after values set by hand goes on with the flight's own.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight/flight_profile.js";
import {FlightRun} from "../../../web/core/flight/flight_run.js";
import {LiveFlight} from "../../../web/core/flight/live_flight.js";
import {kLogHeader, logRow} from "../../../web/core/flight/update_report.js";
import {kLeftClick, kRightClick, Token} from "../../../web/core/host/records.js";

import {bezel, compiled, freshPanel, gaugehost, gaugehostLog} from "./support.mjs";

const builtinText = execFileSync(gaugehost, ["--print-profile"]).toString("latin1");
const builtin = parseFlightProfile(builtinText, "built-in profile");

function live() {
    const flight = new LiveFlight({ compiled, bitmaps: new Map([[4096, bezel]]) });
    return flight;
}

// Plays on at 60x to the flight's end, in uneven frames.
function playToEnd(flight) {
    flight.setSpeed(60);
    let frame = 0;
    while (flight.playing) flight.advance([0.016, 0.05, 0.003][frame++ % 3]);
}

// Plays at 1x until flight time t.
function playUntil(flight, t) {
    while (flight.now() < t && flight.playing) flight.advance(0.02);
}

function firstDifference(expected, actual) {
    const a = expected.split("\n");
    const b = actual.split("\n");
    for (let i = 0; i < Math.max(a.length, b.length); ++i)
        if (a[i] !== b[i]) return `line ${i + 1}: ${a[i]} | ${b[i]}`;
    return "none";
}

test("clicks made while flying and while paused, kept across seeks back and forth, give gaugehost's log", () => {
    const flight = live();
    flight.load(builtin);
    playUntil(flight, 100.9);
    assert.equal(flight.click(kRightClick, 76, 29), true, "the gauge takes a right click");
    playUntil(flight, 101.5);
    const readout = flight.host.readout();
    flight.seek(40);     // back, before the click
    flight.seek(101.5);  // and forward again: the click is replayed
    assert.equal(flight.host.readout(), readout);
    flight.pause();
    flight.seek(200);
    flight.click(kLeftClick, 10, 10);  // on the bezel, outside the text: two clicks at one update
    flight.click(kLeftClick, 76, 29);
    flight.click(kLeftClick, 76, 29);
    flight.play();
    playToEnd(flight);
    assert.equal(flight.recordedClicks().length, 4);
    const args = flight.clickArguments();
    assert.deepEqual(args.slice(0, 2), ["--click", `${String(flight.recordedClicks()[0].time)}:right@76,29`]);
    const expected = gaugehostLog(builtinText, args);
    assert.equal(flight.logText(), expected, `logs differ at ${firstDifference(expected, flight.logText())}`);
    assert.notEqual(expected, gaugehostLog(builtinText, []), "the clicks changed the flight");
    // Cleared, the flight is its own again.
    assert.equal(flight.clearClicks(), true);
    flight.seek(1e9);
    assert.equal(flight.logText(), gaugehostLog(builtinText, []));
    assert.equal(flight.clearClicks(), false);
});

test("a click at an update where the profile clicks too comes before the profile's, as on the panel", () => {
    // The profile's clicks at 2.51 s and 2.52 s fall on the update at 2.5556 s, after the pilot's.
    const text =
        "time,engines,flow1,speed,speed2,click\n0,1,8,100,90,\n2.51,1,8,100,90,right\n2.52,1,8,100,90,left\n6,1,8,100,90,\n";
    const profile = parseFlightProfile(text, "p.csv");
    const flight = live();
    flight.load(profile);
    flight.pause();
    flight.seek(2.5);  // update 45; the next, 46, is at 2.5556 s
    flight.click(kLeftClick, 76, 29);
    flight.click(kRightClick, 76, 29);
    assert.equal(flight.recordedClicks()[0].time, 2.51);
    flight.play();
    playToEnd(flight);
    assert.equal(flight.logText(), gaugehostLog(text, flight.clickArguments()));
});

test("a click after the flight's end is shown but kept out of the flight", () => {
    const flight = live();
    flight.load(parseFlightProfile("time,engines,flow1,speed\n0,1,8,100\n1,1,8,100\n", "p.csv"));
    playToEnd(flight);
    assert.equal(flight.click(kLeftClick, 76, 29), true);
    assert.equal(flight.host.readout(), "0.08 GPM");
    assert.deepEqual(flight.recordedClicks(), []);
});

test("a seek anywhere leaves the gauge as a straight run leaves it at that update, picture included", () => {
    const straight = freshPanel();
    const run = new FlightRun(straight, builtin);
    run.start();
    const updates = [6120, 0, 2000, 513, 4095, 1, 512, 511, 1024, 6119];
    const wanted = new Map(updates.map((u) => [u, null]));
    while (!run.done()) {
        const report = run.step();
        if (wanted.has(report.update))
            wanted.set(
                report.update, { report, pixels: straight.surface.pixels.slice(), textDraws: straight.textDraws });
    }
    const flight = live();
    flight.load(builtin);
    for (const update of updates) {
        flight.seek(builtin.times[0] + update / 18);
        const { report, pixels } = wanted.get(update);
        assert.equal(flight.flown(), update + 1);
        assert.equal(logRow(flight.lastReport), logRow(report), `after a seek to update ${update}`);
        assert.equal(flight.host.readout(), report.readout);
        assert.deepEqual(flight.host.totalFlowWords, report.totalFlowWords);
        assert.deepEqual(flight.host.surface.pixels, pixels, `the picture at update ${update}`);
    }
    assert.deepEqual(flight.host.complaints, []);
});

test("Play after values set by hand goes on with the flight's own values, engine count included", () => {
    const headless = [];
    const run = new FlightRun(freshPanel(), builtin);
    run.start();
    while (!run.done()) headless.push(run.step());
    const flight = live();
    flight.load(builtin);
    flight.setSpeed(10);
    playUntil(flight, 170);
    flight.setValue(Token.engineCount, 4);
    flight.setValue(Token.engine3Flow, 100);
    assert.equal(flight.onOwnValues(), true);
    const onOwn = flight.host.readout();
    assert.equal(onOwn, " 121 GPH", "four engines: 10.4 + 10.4 + 100 + 0");
    flight.seek(180);  // values set by hand stay across a seek, until Play
    assert.equal(flight.value(Token.engineCount), 4);
    assert.equal(flight.value(Token.engine3Flow), 100);
    flight.play();
    assert.equal(flight.onOwnValues(), false);
    const at = headless[flight.flown() - 1];
    assert.equal(flight.value(Token.engineCount), 2, "the flight's engine count");
    assert.equal(flight.host.readout(), at.readout);
    assert.equal(flight.host.readout(), "20.8 GPH");
    playToEnd(flight);
    assert.equal(flight.logText(), kLogHeader + headless.map(logRow).join(""));
});

test("paused, nothing runs until something changes, and each change is one update", () => {
    const flight = live();
    flight.load(builtin);
    playUntil(flight, 20);
    flight.pause();
    const calls = [];
    flight.onUpdate((report) => calls.push(report));
    assert.equal(flight.advance(5), 0);
    assert.deepEqual(calls, []);
    flight.setValue(Token.engine1Flow, 12.5);
    assert.deepEqual(calls, [null]);
    assert.equal(flight.host.readout(), "15.6 GPH");
});
