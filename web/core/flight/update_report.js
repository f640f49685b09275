// What the page reports of each panel update, in the desk host's log form
// (tools/gaugehost/update_report.cpp, docs/gaugehost.md "The log"):
// `time,readout,colour,mode,total_flow,dark,clicks`, one line per update
// whatever the gauge wrote, byte for byte the desk host's row.

import {kLeftClick, kRightClick} from "../host/records.js";

import {formatFixed, formatFixedWords} from "./c_number.js";
import {escapedCharacter} from "./message_text.js";

const kModeLabels = [
    { suffix: " GPH", dollar: false, mode: "FuelFlow" },
    { suffix: " GPM", dollar: false, mode: "FuelPerMile" },
    { suffix: " NM", dollar: false, mode: "Range" },
    { suffix: " PM", dollar: true, mode: "CostPerMile" },
];

// "red", "green", or "#RRGGBB" for any other colour.
export function colourName(win32Colour) {
    if (win32Colour === 0x0000ff) return "red";
    if (win32Colour === 0x00f54b) return "green";
    const hex = (v) => v.toString(16).toUpperCase().padStart(2, "0");
    return `#${hex(win32Colour & 0xff)}${hex((win32Colour >>> 8) & 0xff)}${hex((win32Colour >>> 16) & 0xff)}`;
}

// The display mode the readout's label shows, or "unknown".
export function modeOfReadout(readout) {
    for (const label of kModeLabels) {
        if (readout.endsWith(label.suffix) && (!label.dollar || readout.startsWith("$"))) return label.mode;
    }
    return "unknown";
}

// The readout in double quotes, a quote doubled, every other character as a
// message quotes it: a byte (a character up to U+00FF) outside printable
// ASCII and the backslash as \xNN, a character beyond Latin-1 as \u{N}.
export function readoutField(readout) {
    let field = "\"";
    for (const character of readout) field += character === "\"" ? "\"\"" : escapedCharacter(character);
    return `${field}"`;
}

function clickName(eventWord) {
    if (eventWord === kLeftClick) return "left";
    if (eventWord === kRightClick) return "right";
    return `0x${(eventWord >>> 0).toString(16).toUpperCase().padStart(8, "0")}`;
}

// The clicks delivered before an update, [{eventWord, count}] in order, as
// the log shows them: "left", "right", a run of one click as "left*3", runs
// separated by blanks; "" for none.
export function clicksText(clicks = []) {
    const runs = [];
    for (const { eventWord, count = 1 } of clicks) {
        if (count <= 0) continue;
        const last = runs[runs.length - 1];
        if (last !== undefined && last.eventWord === eventWord)
            last.made += count;
        else
            runs.push({ eventWord, made: count });
    }
    return runs.map((r) => clickName(r.eventWord) + (r.made > 1 ? `*${r.made}` : "")).join(" ");
}

export const kLogHeader = "time,readout,colour,mode,total_flow,dark,clicks\n";

// One log row with its newline; report: {time, readout, colour,
// totalFlowWords, textShown, clicks}: a report without textShown is lit, one
// without clicks had none.
export function logRow(report) {
    return `${formatFixed(report.time, 3)},${readoutField(report.readout)},${colourName(report.colour)},${
        modeOfReadout(report.readout)},${formatFixedWords(report.totalFlowWords, 4)},${
        report.textShown === false ? 1 : 0},${clicksText(report.clicks)}\n`;
}

// The name a saved log is offered under: the profile's file name with
// "-log.csv" for its extension, in characters any file system takes.
export function logFileName(profileName) {
    const stem = profileName.replace(/\.[^.]*$/, "").replace(/[^\p{L}\p{N}._-]+/gu, "-").replace(/^[-.]+|-+$/g, "");
    return `${stem.length !== 0 ? stem.slice(0, 80) : "flight"}-log.csv`;
}
