// What the page shows, in the address's fragment, so that a reload keeps it
// and a link shares it: "#time=172.334&mode=3&speed=green&size=2&rate=10".
// time: the flight's time in seconds; mode: the reading, 1 to 4 in the order
// a left click steps through them (GPH, GPM, NM, $ PM); speed: the one the
// gauge divides by, red or green; size: the gauge's, 1 to 4; rate: the
// playing speed, 1, 10 or 60. Each may be left out. A fragment with anything
// else in it is refused whole, with the reason.

import {clockText} from "../../core/flight/clock_text.js";
import {kSpeeds} from "../../core/flight/live_flight.js";
import {modeOfReadout} from "../../core/flight/update_report.js";

export const kModes = ["FuelFlow", "FuelPerMile", "Range", "CostPerMile"];
const kModeNames = ["GPH", "GPM", "NM", "$ PM"];
const kTime = /^\d{1,6}(\.\d{1,3})?$/;

// The gauge's mode as the fragment writes it (1 to 4), or null while the readout tells none.
export function modeNumber(readout) {
    const index = kModes.indexOf(modeOfReadout(readout));
    return index < 0 ? null : index + 1;
}

// A time written to the millisecond, rounded up: a seek to it lands on the same update.
const timeText = (seconds) => String(Math.ceil(seconds * 1000 - 1e-6) / 1000);

export function formatFragment({time, mode, speed, size, rate}) {
    const parts = [];
    if (time !== null && time !== undefined) parts.push(`time=${timeText(time)}`);
    if (mode) parts.push(`mode=${mode}`);
    if (speed === "red" || speed === "green") parts.push(`speed=${speed}`);
    if (size) parts.push(`size=${size}`);
    if (rate) parts.push(`rate=${rate}`);
    return parts.join("&");
}

// The state a fragment asks for, for a flight from `start` to `end` s:
// {state} (its fields those given), {error: why it is refused}, or null for
// no fragment at all.
export function parseFragment(fragment, {start, end}) {
    const text = fragment.startsWith("#") ? fragment.slice(1) : fragment;
    if (text === "") return null;
    const state = {};
    for (const part of text.split("&")) {
        const equals = part.indexOf("=");
        const key = equals < 0 ? part : part.slice(0, equals);
        const value = equals < 0 ? null : part.slice(equals + 1);
        if (!["time", "mode", "speed", "size", "rate"].includes(key) || value === null)
            return { error: `"${cut(part)}" is not one of time, mode, speed, size and rate` };
        if (key in state) return { error: `${key} is given twice` };
        if (key === "time") {
            const time = Number(value);
            if (!kTime.test(value)) return { error: `time=${cut(value)} is not a number of seconds` };
            // The end as the page writes it, rounded up to the millisecond, reads as the end.
            if (time < start || time > Number(timeText(end)))
                return { error: `time=${value} lies outside the flight (${clockText(start)} to ${clockText(end)})` };
            state.time = time;
        } else if (key === "mode") {
            if (!/^[1-4]$/.test(value)) return { error: `mode=${cut(value)} is not 1 to 4 (${kModeNames.join(", ")})` };
            state.mode = Number(value);
        } else if (key === "speed") {
            if (value !== "red" && value !== "green") return { error: `speed=${cut(value)} is not red or green` };
            state.speed = value;
        } else if (key === "size") {
            if (!/^[1-4]$/.test(value)) return { error: `size=${cut(value)} is not 1 to 4` };
            state.size = Number(value);
        } else {
            if (!kSpeeds.map(String).includes(value)) return { error: `rate=${cut(value)} is not 1, 10 or 60` };
            state.rate = Number(value);
        }
    }
    return { state };
}

// A refused piece as the note quotes it: short, and as typed.
function cut(text) {
    let shown = text;
    try {
        shown = decodeURIComponent(text);
    } catch {
        // quoted as it stands
    }
    return shown.length > 24 ? `${shown.slice(0, 24)}…` : shown;
}
