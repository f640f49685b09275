// What the page reports of each panel update, in the desk host's log form:
// `time,readout,colour,mode,total_flow`, a row per update.

import {formatFixed, formatFixedWords} from "./c_number.js";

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

export const kLogHeader = "time,readout,colour,mode,total_flow\n";

// One log row with its newline; report: {time, readout, colour, totalFlowWords}.
export function logRow(report) {
    return `${formatFixed(report.time, 3)},"${report.readout}",${colourName(report.colour)},${
        modeOfReadout(report.readout)},${formatFixedWords(report.totalFlowWords, 4)}\n`;
}

// The name a saved log is offered under: the profile's file name with
// "-log.csv" for its extension, in characters any file system takes.
export function logFileName(profileName) {
    const stem = profileName.replace(/\.[^.]*$/, "").replace(/[^\p{L}\p{N}._-]+/gu, "-").replace(/^[-.]+|-+$/g, "");
    return `${stem.length !== 0 ? stem.slice(0, 80) : "flight"}-log.csv`;
}
