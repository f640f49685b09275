// Same answers as the desk host: the page's panel over the WebAssembly
// module against the desk host's panel over the Linux module, both built in
// this build folder (OXR_WEB_BUILD). The built-in flight's log must be the
// same bytes as `gaugehost --log`; generated sessions, played as panel
// scripts, must give the same readouts, colours, flags and returned flows,
// bit for bit.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";

import {parseFlightProfile} from "../../web/core/flight/flight_profile.js";

import {bitmap, build, compiled, gaugehost, pageLog} from "./fly_profile.mjs";
import {playScript} from "./panel_script_player.mjs";

const sessions = Number(process.env.OXR_WEB_SESSIONS ?? "120");

function withTemporaryFolder(body) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-web-same-"));
    try {
        return body(folder);
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

// The first line that differs, for a message that shows it.
function firstDifference(expected, actual) {
    const a = expected.split("\n");
    const b = actual.split("\n");
    for (let i = 0; i < Math.max(a.length, b.length); ++i) {
        if (a[i] !== b[i]) return `line ${i + 1}:\n  Linux module: ${a[i]}\n  page:         ${b[i]}`;
    }
    return "none";
}

test("the built-in flight's log is gaugehost's, byte for byte", () => {
    withTemporaryFolder((folder) => {
        const logFile = path.join(folder, "flight.csv");
        execFileSync(gaugehost, ["--log", logFile], { stdio: ["ignore", "ignore", "inherit"] });
        const expected = fs.readFileSync(logFile, "latin1");
        const profile =
            parseFlightProfile(execFileSync(gaugehost, ["--print-profile"]).toString("latin1"), "built-in profile");
        const actual = pageLog(profile);
        assert.ok(expected.split("\n").length > 6000, "the flight has its 6121 updates");
        assert.equal(actual, expected, `logs differ at ${firstDifference(expected, actual)}`);
    });
});

test("a log with clicks and a dark readout is gaugehost's, byte for byte", () => {
    // The profile's clicks, two at one time, one of the command line's, and an electrical failure.
    const text = "time,flow1,speed,elec_fail,click\n0,10,120,0,\n1,10,120,0,left\n1,10,120,0,left\n2,10,120,1,\n" +
        "3,10,120,0,right\n4,10,120,0,\n";
    withTemporaryFolder((folder) => {
        const profileFile = path.join(folder, "p.csv");
        const logFile = path.join(folder, "p-log.csv");
        fs.writeFileSync(profileFile, text);
        execFileSync(
            gaugehost, ["--profile", profileFile, "--rate", "2", "--click", "2.5:right", "--log", logFile],
            { stdio: ["ignore", "ignore", "inherit"] });
        const expected = fs.readFileSync(logFile, "latin1");
        const actual = pageLog(parseFlightProfile(text, profileFile), {
            rate: 2,
            extraClicks: [{ time: 2.5, eventWord: 0x80000000, x: -1, y: -1 }],
        });
        assert.match(expected, /,1,\n/, "a dark row");
        assert.match(expected, /,0,left\*2\n/, "two clicks at one time");
        assert.equal(actual, expected, `logs differ at ${firstDifference(expected, actual)}`);
    });
});

test(`${sessions} generated sessions give the same readouts, colours, flags and flows, bit for bit`, () => {
    withTemporaryFolder((folder) => {
        const scriptFile = path.join(folder, "sessions.script");
        const traceFile = path.join(folder, "linux.trace");
        execFileSync(
            path.join(build, "panel_script_reference"),
            [
                path.join(build, "OXR.Frugalyzer.so"), path.join(build, "bezel.bmp"), scriptFile, traceFile, "1",
                String(sessions), "300"
            ],
            { stdio: ["ignore", "inherit", "inherit"] });
        const expected = fs.readFileSync(traceFile, "latin1");
        const actual = playScript(fs.readFileSync(scriptFile, "latin1"), compiled, bitmap);
        const updates = (expected.match(/^update /gm) ?? []).length;
        const notANumber = (expected.match(/flow=(7ff|fff)[0-9a-f]*/g) ?? [])
                               .filter((f) => !/flow=(7ff|fff)0000000000000$/.test(f))
                               .length;
        console.log(`# ${sessions} sessions, ${updates} updates, ${notANumber} of them returning a not-a-number flow`);
        assert.ok(updates > sessions * 20, "the sessions update the gauge");
        assert.equal(actual, expected, `traces differ at ${firstDifference(expected, actual)}`);
    });
});
