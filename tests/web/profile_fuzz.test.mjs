// The page's profile reader against gaugehost's on random and adversarial
// profiles: for each, the same one-line error, or the same log of the
// flight (which shows the samples through the gauge). Seeded, so a failure
// names a profile that can be made again.
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";

import {gaugehost, pageRun} from "./fly_profile.mjs";
import {generator} from "./seeded_random.mjs";

const kRandomProfiles = 120;


const kColumns = [
    "engines", "flow1", "flow2", "flow3", "flow4", "speed", "speed2", "fuel1", "fuel2", "fuel3", "var137", "var61",
    "elec_fail", "click"
];
const kOddColumns = ["sped", "var", "var12345678901", "time", "Speed", " speed", "speed\t", "", "flow1"];
const kGoodNumbers = [
    "0", "1", "2", "100", "-3", "+4", ".5", "7.", "1e2", "2.5E-1", "1e-310", "4.9e-324", "1e308", "123456.5",
    "0.0001234565", "99999.95", "-0", "00012", "3.14159265358979"
];
const kBadNumbers = [
    "", "x", "0x10", "inf", "nan", "1e999", "-1e400", "1,5", "1 2", "\"1\"", "1e", ".", "+", "e5", "1..2", "\x00",
    "\xff", "\x1b[31m", "12kt"
];
const kClicks = ["", "left", "right", "middle", "Left"];
const kLineEnds = ["\n", "\r\n", "\r"];

function randomProfile(random) {
    const lineEnd = random.pick(kLineEnds);
    const end = () => (random.chance(0.1) ? random.pick(kLineEnds) : lineEnd);
    const columns = ["time"];
    for (let i = Math.floor(random.next() * 5); i > 0; --i) columns.push(random.pick(kColumns));
    if (random.chance(0.08)) columns.push(random.pick(kOddColumns));
    let text = random.chance(0.1) ? "\xEF\xBB\xBF" : "";
    if (random.chance(0.2)) text += `# a flight${end()}`;
    if (random.chance(0.1)) text += end();
    text += columns.map((c) => (random.chance(0.05) ? ` ${c}\t` : c)).join(",") + end();
    let time = random.chance(0.5) ? 0 : Math.floor(random.next() * 100);
    for (let row = Math.floor(random.next() * 8); row >= 0; --row) {
        if (random.chance(0.1)) text += random.chance(0.5) ? `#${end()}` : end();
        const fields = columns.map((c, i) => {
            if (random.chance(0.03)) return random.pick(kBadNumbers);
            if (i === 0) return String(time);
            if (c === "click") return random.pick(kClicks);
            if (c === "elec_fail") return random.pick(["0", "1", "1", "0", "2"]);
            if (c === "engines") return random.pick(["1", "2", "3", "4", "0", "5"]);
            return random.pick(kGoodNumbers);
        });
        if (random.chance(0.03)) fields.push("1");
        if (random.chance(0.03)) fields.pop();
        text += fields.join(random.chance(0.05) ? " , " : ",") + end();
        time += random.pick([0, 0.25, 0.5, 1, 1, 2, random.chance(0.1) ? -1 : 0]);
    }
    return text;
}

// Inputs that a backtracking reader would take minutes over, or that sit on a rule's edge.
const kAdversarial = [
    `time,speed\n0,${"9".repeat(80000)}x\n`,
    `time,speed\n0,${" ".repeat(80000)}x\n`,
    `time,speed\n0,1${" \t".repeat(40000)}\r\n`,
    `time,speed\n0,${"1".repeat(40000)}.${"2".repeat(40000)}e${"3".repeat(100)}\n`,
    `time,speed\n0,1e-${"9".repeat(5000)}\n`,
    `time,speed\n${"0,1\n".repeat(20000)}`,
    `time,speed\n${"\r".repeat(30000)}0,1\r`,
    `time${",speed".repeat(1100)}\n`,
    `time,speed\n0,${",".repeat(30000)}\n`,
    `time,speed\n0,1\n172800,1\n172800.00000000003,1\n`,
];

function desk(profileFile, logFile) {
    const run =
        spawnSync(gaugehost, ["--profile", profileFile, "--log", logFile, "--rate", "4"], { encoding: "latin1" });
    return { status: run.status, stderr: run.stderr.trim() };
}

test("profile readers agree on random and adversarial profiles", () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-web-profile-fuzz-"));
    try {
        const random = generator(20261218);
        const profiles = [...kAdversarial];
        for (let i = 0; i < kRandomProfiles; ++i) profiles.push(randomProfile(random));
        profiles.forEach((text, i) => {
            const profileFile = path.join(folder, "p.csv");
            const logFile = path.join(folder, "p.log");
            fs.rmSync(logFile, { force: true });
            fs.writeFileSync(profileFile, text, "latin1");
            const expected = desk(profileFile, logFile);
            const got = pageRun(text, profileFile, { rate: 4 });
            const shown = JSON.stringify(text.length > 300 ? `${text.slice(0, 300)}...` : text);
            assert.equal(got.status, expected.status, `profile ${i} ${shown}: gaugehost said ${expected.stderr}`);
            if (expected.status === 0)
                assert.equal(got.log, fs.readFileSync(logFile, "latin1"), `profile ${i} ${shown}`);
            else
                assert.equal(got.stderr, expected.stderr, `profile ${i} ${shown}`);
        });
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
});
