// A flight profile: host variables over time, an electrical failure and
// clicks, read from CSV exactly as the desk host reads it, with the same
// one-line errors ("SOURCE:LINE: what").
//
// The first line that is not blank or a '#' comment is the header: `time`
// (seconds) first, then any of `engines`, `flow1` to `flow4` (gallons per
// hour), `speed`, `speed2` (knots), `fuel1` to `fuel3` (gallons), `var<token>`
// for any host variable, `elec_fail` (0 or 1) and `click` (`left`, `right`
// or empty). Times never go backwards; two rows at the same time make a step.
// Variables are interpolated linearly between rows; the failure holds from
// its row's time, and a click happens once, at its row's time.
// Text is taken a character per byte (as the file's bytes, Latin-1).

import { formatShort, parseCNumber } from "./c_number.js";
import { Token, kLeftClick, kRightClick } from "./records.js";

export class ProfileError extends Error {}

const kNamedTokens = new Map([
    ["engines", Token.engineCount], ["flow1", Token.engine1Flow], ["flow2", Token.engine2Flow],
    ["flow3", Token.engine3Flow], ["flow4", Token.engine4Flow], ["speed", Token.primarySpeed],
    ["speed2", Token.alternateSpeed], ["fuel1", Token.fuelQuantity1], ["fuel2", Token.fuelQuantity2],
    ["fuel3", Token.fuelQuantity3],
]);

const Kind = { Time: 0, Variable: 1, ElectricalFailure: 2, Click: 3 };

function trimmed(s) {
    return s.replace(/^[ \t]+/, "").replace(/[ \t\r]+$/, "");
}

// The token a column name stands for, or -1 for a name that is no variable.
export function tokenOfColumn(name) {
    const named = kNamedTokens.get(name);
    if (named !== undefined) return named;
    if (name.length > 3 && name.startsWith("var")) {
        const digits = name.slice(3);
        if (!/^[0-9]+$/.test(digits) || digits.length > 9) return -1;
        return Number(digits);
    }
    return -1;
}

// Parses CSV text; `source` names it in errors, thrown as ProfileError.
export function parseFlightProfile(text, source) {
    const profile = { source, tokens: [], times: [], values: [], electricalFailure: [], clicks: [], lines: [] };
    const columns = [];
    let lineNumber = 0;
    const fail = (what) => new ProfileError(`${source}:${lineNumber}: ${what}`);
    let rest = 0;
    while (rest < text.length) {
        const newline = text.indexOf("\n", rest);
        const end = newline < 0 ? text.length : newline;
        const line = trimmed(text.slice(rest, end));
        rest = newline < 0 ? text.length : newline + 1;
        ++lineNumber;
        if (line.length === 0 || line[0] === "#") continue;
        const fields = line.split(",").map(trimmed);

        if (columns.length === 0) {
            if (fields[0] !== "time") throw fail(`the header must start with time, not "${fields[0]}"`);
            for (const name of fields) {
                if (columns.some((c) => c.name === name)) throw fail(`column ${name} appears twice`);
                if (name === "time" && columns.length === 0) {
                    columns.push({ name, kind: Kind.Time });
                } else if (name === "elec_fail") {
                    columns.push({ name, kind: Kind.ElectricalFailure });
                } else if (name === "click") {
                    columns.push({ name, kind: Kind.Click });
                } else {
                    const token = tokenOfColumn(name);
                    if (token < 0) throw fail(`unknown column "${name}"`);
                    if (profile.tokens.includes(token)) throw fail(`column ${name} names token ${token} again`);
                    profile.tokens.push(token);
                    columns.push({ name, kind: Kind.Variable });
                }
            }
            continue;
        }

        if (fields.length !== columns.length) throw fail(`${fields.length} fields where the header has ${columns.length}`);
        const values = [];
        let time = 0;
        let failure = 0;
        let click = 0;
        fields.forEach((field, i) => {
            const column = columns[i];
            if (column.kind === Kind.Click) {
                if (field === "left") click = kLeftClick;
                else if (field === "right") click = kRightClick;
                else if (field.length !== 0) throw fail(`click must be left, right or empty, not "${field}"`);
                return;
            }
            const number = parseCNumber(field);
            if (number === null) throw fail(`${column.name} is not a number: "${field}"`);
            if (column.kind === Kind.Time) {
                const last = profile.times[profile.times.length - 1];
                if (profile.times.length !== 0 && number < last) throw fail(`time goes backwards: ${field} after ${formatShort(last)}`);
                time = number;
            } else if (column.kind === Kind.ElectricalFailure) {
                if (number !== 0 && number !== 1) throw fail(`elec_fail must be 0 or 1, not ${field}`);
                failure = number;
            } else {
                values.push(number);
            }
        });
        profile.times.push(time);
        profile.lines.push(lineNumber);
        profile.values.push(values);
        if (columns.some((c) => c.kind === Kind.ElectricalFailure)) profile.electricalFailure.push(failure);
        if (click !== 0) profile.clicks.push({ time, eventWord: click });
    }
    if (columns.length === 0) throw new ProfileError(`${source}: no header line`);
    if (profile.times.length === 0) throw new ProfileError(`${source}: no rows after the header`);
    return profile;
}

export function startTime(profile) { return profile.times[0]; }
export function endTime(profile) { return profile.times[profile.times.length - 1]; }

// The last row at or before t (the first row before the profile starts).
function rowAt(times, t) {
    let low = 0;
    let high = times.length;  // the first row after t lies in [low, high]
    while (low < high) {
        const middle = (low + high) >>> 1;
        if (times[middle] <= t) low = middle + 1;
        else high = middle;
    }
    return low;  // the index of the first time after t
}

// The state of the flight at time t: {values: one per token, electricalFailure}.
export function sampleFlight(profile, t) {
    const after = rowAt(profile.times, t);
    const row = after === 0 ? 0 : after - 1;
    const from = profile.values[row];
    let values = from.slice();
    if (after !== 0 && after !== profile.times.length) {
        const next = row + 1;
        const share = (t - profile.times[row]) / (profile.times[next] - profile.times[row]);
        values = from.map((v, i) => v + (profile.values[next][i] - v) * share);
    }
    const electricalFailure = profile.electricalFailure.length !== 0 && profile.electricalFailure[row] !== 0;
    return { values, electricalFailure };
}
