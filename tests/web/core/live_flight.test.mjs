// The page's live flight: played at any speed it gives the headless run's
// log; a seek reaches the update at its time; values set by hand pause it,
// and a new engine count reinstalls the gauge; bad profiles are refused with
// one line naming their line.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import path from "node:path";
import {test} from "node:test";

import {parseFlightProfile, ProfileError} from "../../../web/core/flight/flight_profile.js";
import {flyProfile} from "../../../web/core/flight/flight_run.js";
import {LiveFlight} from "../../../web/core/flight/live_flight.js";
import {kMostProfileBytes, profileOfBytes, readProfileFile} from "../../../web/core/flight/profile_file.js";
import {kLogHeader, logRow} from "../../../web/core/flight/update_report.js";
import {Token} from "../../../web/core/host/records.js";

import {bezel, build, compiled, freshPanel} from "./support.mjs";

const builtin = parseFlightProfile(
    execFileSync(path.join(build, "gaugehost"), ["--print-profile"]).toString("latin1"), "built-in profile");

function live() { return new LiveFlight({ compiled, bitmaps: new Map([[4096, bezel]]) }); }

function headlessLog(profile) {
    let log = kLogHeader;
    flyProfile(freshPanel(), profile, (r) => {
        log += logRow(r);
    });
    return log;
}

test("played live at 1x, 10x or 60x, in uneven steps of real time, the log is the headless run's", () => {
    const expected = headlessLog(builtin);
    for (const speed of [1, 10, 60]) {
        const flight = live();
        flight.load(builtin);
        flight.setSpeed(speed);
        let frame = 0;
        while (flight.playing) flight.advance([0.016, 0.033, 0.25, 0.001][frame++ % 4]);
        assert.ok(flight.finished());
        assert.equal(flight.logText(), expected, `at ${speed}x`);
    }
});

test("a seek reaches the update at that time, its log the headless run's up to there", () => {
    const flight = live();
    flight.load(builtin);
    flight.setSpeed(60);
    flight.advance(3);  // 180 s
    flight.seek(100);
    const straight = headlessLog(builtin).split("\n").slice(1, 1 + 1801).join("\n") + "\n";
    assert.equal(flight.logText(), kLogHeader + straight);
    assert.equal(flight.now(), 100);
    flight.seek(-50);
    assert.equal(flight.flown(), 1);
    flight.seek(1e9);
    assert.equal(flight.flown(), 6121);
});

test("a seek to the end right after opening lands at once, the flight not worked out ahead", () => {
    const flight = live();
    flight.load(builtin);
    assert.equal(flight.requestSeek(flight.end()), true);
    assert.equal(flight.flown(), 6121);
    assert.equal(flight.lastReport.update, 6120);
    assert.equal(flight.logText(), headlessLog(builtin));
});

test("a value set by hand pauses the flight and feeds the gauge; a new engine count reinstalls it", () => {
    const flight = live();
    flight.load(builtin);
    flight.setSpeed(60);
    flight.advance(2.5);  // 150 s: cruise, cost per mile
    const rows = flight.flown();
    flight.setValue(Token.engineCount, 1);
    assert.equal(flight.playing, false);
    flight.setValue(Token.engine1Flow, 20);
    flight.setValue(Token.primarySpeed, 100);
    flight.setValue(Token.alternateSpeed, 100);
    flight.advance(0.1);
    assert.equal(flight.flown(), rows, "updates while paused are not logged");
    assert.equal(flight.host.readout(), "$2.70 PM", "one engine now: (20 + 250) / 100");
    flight.setElectricalFailure(true);
    flight.advance(0.1);
    assert.equal(flight.host.textShown(), false);
    flight.play();
    flight.advance(0.1);
    assert.ok(flight.flown() > rows, "play goes on with the flight");
    assert.equal(flight.electricalFailure(), false, "and its own values");
    assert.deepEqual(flight.host.complaints, []);
});

test("a profile that is too big, not text, too long or bad is refused with one line", async () => {
    const bytes = (text) => new Uint8Array([...text].map((c) => c.charCodeAt(0)));
    const cases = [
        ["time,speed\n0,1\n\u0000\u0001\u0002", /^p\.csv:3: not a text file/],
        [
            "time,speed\n-1e300,1\n1e300,1\n",
            /^p\.csv:3: time 1e300 is more than 172800 s \(48 hours\) after the first row's -1e\+300$/
        ],
        ["time,speed\n5,1\n4,1\n", /^p\.csv:3: time goes backwards: 4 after 5$/],
        ["\u00ff\u00fe binary", /^p\.csv:1: the file is UTF-16: save it as UTF-8 or ANSI$/],
        [
            "\u00ff\u00fet\u0000i\u0000m\u0000e\u0000\n\u0000",
            /^p\.csv:1: the file is UTF-16: save it as UTF-8 or ANSI$/
        ],
    ];
    for (const [text, message] of cases) {
        assert.throws(
            () => profileOfBytes(bytes(text), "p.csv"), (e) => e instanceof ProfileError && message.test(e.message),
            text);
    }
    // The desk host's limits and words: a 48 hour flight opens, a file over 256 MiB is refused unread.
    assert.equal(profileOfBytes(bytes("time,speed\n0,1\n172800,1\n"), "p.csv").times.length, 2);
    const unread = { name: "big.csv", size: kMostProfileBytes + 1, arrayBuffer: () => assert.fail("read") };
    await assert.rejects(
        readProfileFile(unread), (e) => e.message === "profile big.csv is larger than the limit of 256 MiB");
});

test("a refused profile leaves the flight that was playing as it was", async () => {
    const flight = live();
    flight.load(builtin);
    flight.advance(1);
    const rows = flight.flown();
    await assert.rejects(
        readProfileFile(Object.assign(new Blob(["time\nx\n"]), { name: "bad.csv" })),
        (e) => e instanceof ProfileError && e.message === "bad.csv:2: time is not a number: \"x\"");
    flight.advance(1);
    assert.ok(flight.flown() > rows && flight.profile === builtin);
});

test("a seek to the end while playing ends the flight as playing to the end does", () => {
    for (const seek of [(flight) => flight.seek(1e9), (flight) => flight.seek(flight.end())]) {
        const flight = live();
        flight.load(builtin);
        flight.advance(1);
        seek(flight);
        assert.equal(flight.playing, false);
        assert.ok(flight.finished());
        assert.equal(flight.advance(1), 0, "nothing more to fly");
        flight.play();  // from the start again
        assert.equal(flight.playing, true);
        assert.equal(flight.flown(), 1);
    }
});

test("the player's state moves by its named transitions only, the end ending it however it is reached", () => {
    const flight = live();
    flight.load(builtin);
    const steps = [
        ["opened", () => {}, "playing"],
        ["paused", () => flight.pause(), "paused"],
        ["sought to the end while paused", () => flight.seek(1e9), "ended"],
        ["paused again at the end", () => flight.pause(), "ended"],
        ["sought back", () => flight.seek(100), "paused"],
        ["played", () => flight.play(), "playing"],
        ["sought while playing", () => flight.seek(200), "playing"],
        [
            "played to the end at 60x",
            () => {
                flight.setSpeed(60);
                while (flight.advance(1) !== 0) { /* on to the end */
                }
            },
            "ended"
        ],
        ["played again from the end", () => flight.play(), "playing"],
        ["a value set by hand", () => flight.setValue(Token.engine1Flow, 5), "paused"],
    ];
    for (const [what, step, name] of steps) {
        step();
        assert.equal(flight.state.name, name, what);
        assert.equal(flight.playing, name === "playing", what);
    }
    assert.equal(flight.flown(), 1, "played again from the start, then held by the value set by hand");
});

test(
    "a profile that clicks at every row is known ahead in slices, the chart up to where its keyframes are made", () => {
        let text = "time,speed,click\n";
        for (let i = 0; i <= 40000; ++i) text += `${i * 0.5},${100 + (i % 9)},${i % 2 === 0 ? "left" : "right"}\n`;
        const flight = live();
        flight.load(parseFlightProfile(text, "clicks.csv"));
        assert.equal(flight.workAhead(0), true, "keyframes are left after a slice of no time");
        const part = flight.chartSamples();
        assert.ok(flight.workedTo() < flight.end(), `known to ${flight.workedTo()}`);
        assert.ok(part.length > 0 && part.at(-1).time === flight.workedTo(), "the chart as far as known");
        assert.equal(flight.workedAhead(), false);
        let slices = 1;
        while (flight.workAhead(5)) ++slices;
        assert.ok(slices > 1, `${slices} slices`);
        assert.equal(flight.chartSamples().at(-1).time, flight.end());
        assert.equal(flight.workedTo(), flight.end());
        assert.equal(flight.workedAhead(), true);
    });
