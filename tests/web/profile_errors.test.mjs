// The page reads profiles as the desk host does: for a table of profiles,
// good and bad, the page's parser gives gaugehost's one-line error (the same
// text, naming the same line) or, for a good one, the same log.
import assert from "node:assert/strict";
import {spawnSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";

import {gaugehost, pageRun} from "./fly_profile.mjs";


const kProfiles = [
    ["header not time", "speed,time\n0,1\n"],
    ["no header", "# only a comment\n\n"],
    ["no rows", "time,speed\n"],
    ["unknown column", "time,sped\n0,1\n"],
    ["column twice", "time,speed,speed\n0,1,1\n"],
    ["token twice", "time,flow1,var137\n0,1,1\n"],
    ["var too long", "time,var1234567890\n0,1\n"],
    ["too few fields", "time,speed,fuel1\n0,1\n"],
    ["too many fields", "time,speed\n0,1,2\n"],
    ["far too many fields, counted", `time,speed\n0,1${" , 2".repeat(3000)}\n`],
    ["a header over the column limit, counted", `time${",speed".repeat(1024)}\n0\n`],
    ["a header at the column limit", `time${",var1".repeat(1023)}\n0\n`],
    ["not a number", "time,speed\n0,fast\n"],
    [
        "bytes a message escapes: DEL, the last control byte, a quote, a backslash, a high byte",
        "time,speed\n0,1\x7F\x1F\"\\\x80\n"
    ],
    ["DEL alone", "time,speed\n0,\x7F\n"],
    ["empty field", "time,speed\n0,\n"],
    ["number and text", "time,speed\n0,12kt\n"],
    ["comma decimal", "time,speed\n0,\"1\"\n"],
    ["infinity", "time,speed\n0,inf\n"],
    ["not-a-number", "time,speed\n0,nan\n"],
    ["overflow", "time,speed\n0,1e999\n"],
    ["subnormal", "time,speed\n0,1e-310\n"],
    ["time backwards", "time,speed\n0,1\n10,2\n# a comment line counts\n9.5,3\n"],
    ["elec_fail 2", "time,elec_fail\n0,2\n"],
    ["bad click", "time,click\n0,middle\n"],
    ["a header of blanks and tabs", " time ,\tspeed\t\n0 , 1 \r\n"],
    [
        "good, every column",
        "time,engines,flow1,flow2,flow3,flow4,speed,speed2,fuel1,fuel2,fuel3,elec_fail,click\n" +
            "0,4,1,2,3,4,100,110,10,10,10,0,\n5,4,1.5,2.5,3.5,4.5,120,130,9,9,9,0,left\n" +
            "5,4,1.5,2.5,3.5,4.5,120,130,9,9,9,1,right\n" +
            "8,4,2,3,4,5,140,150,8,8,8,0,left\n"
    ],
    ["good, hexadecimal and signs", "time,engines,flow1,speed\n0x0,+1,0x1.8p1,-.5e2\n1.,1,5.,+3e1\n"],
    ["good, one row", "time,flow1\n# just one\n7,3.25\n"],
    ["good, CR line ends and a var column", "time,engines,var137,speed\r\n0,1,10,100\r\n2,1,12,100\r\n"],
    ["good, lone CR line ends", "time,speed\r0,100\r2,120\r"],
    ["lone CR line ends counted as lines", "time,speed\r0,1\r\r5,1\r4,1\r"],
    ["good, a byte-order mark", "\xEF\xBB\xBFtime,speed\n0,100\n2,120\n"],
    ["a byte-order mark before a bad header", "\xEF\xBB\xBFspeed,time\n0,1\n"],
    ["a byte-order mark on the second line", "time,speed\n\xEF\xBB\xBF0,1\n"],
    [
        "good, five rows at one time and runs of clicks",
        "time,speed,elec_fail,click\n0,100,0,\n1,110,1,left\n" +
            "1,99,0,left\n1,50,1,left\n1,70,0,right\n1,130,1,right\n2,140,0,\n"
    ],
    ["a tie in a message, to even", "time\n123456.5\n1\n"],
    // The messages that say what to do, the page's word for word the desk host's.
    ["semicolons", "time;speed\n0;1\n"],
    ["tabs", "time\tspeed\n0\t1\n"],
    ["a semicolon row", "time,speed\n0;1\n"],
    ["a quoted header", "\"time\",\"speed\"\n0,1\n"],
    ["a quoted column", "time,\"speed\"\n0,1\n"],
    ["UTF-16 with its mark", "\xFF\xFEt\0i\0m\0e\0,\0s\0\n\0"],
    ["UTF-16 without it", "\0t\0i\0m\0e\0\n"],
    ["another program's file", "\x7fELF\x02\x01\x01\0\0\0\n\0\x03"],
    ["a column a slip away", "time,fule2\n0,1\n"],
    ["a column far from any", "time,altitude\n0,1\n"],
    ["capitals", "time,FLOW1\n0,1\n"],
    ["a capital time", "TIME,speed\n0,1\n"],
    ["a comma at the end of the header", "time,speed,\n0,1,\n"],
    ["two commas in the header", "time,,speed\n0,1,1\n"],
    ["one field", "time,speed\n0\n"],
    ["a tie in a message, up to even", "time\n0.0001234565\n0\n"],
];

function desk(profileFile, logFile) {
    const run = spawnSync(gaugehost, ["--profile", profileFile, "--log", logFile], { encoding: "latin1" });
    return { status: run.status, stderr: run.stderr.trim() };
}

for (const [name, text] of kProfiles) {
    test(`profile: ${name}`, () => {
        const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-web-profile-"));
        try {
            const profileFile = path.join(folder, "p.csv");
            const logFile = path.join(folder, "p.log");
            fs.writeFileSync(profileFile, text, "latin1");
            const expected = desk(profileFile, logFile);
            const page = pageRun(text, profileFile);
            assert.equal(page.status, expected.status, `gaugehost said: ${expected.stderr}`);
            if (expected.status === 0)
                assert.equal(page.log, fs.readFileSync(logFile, "latin1"));
            else
                assert.equal(page.stderr, expected.stderr);
        } finally {
            fs.rmSync(folder, { recursive: true, force: true });
        }
    });
}
