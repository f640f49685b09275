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
// Fields are separated by commas; quoted fields are not read. Column names
// are lower case. Lines end with LF, CR LF or a lone CR, and a UTF-8
// byte-order mark is skipped; UTF-16 text is refused as such. Text is taken a character per byte (as the file's bytes,
// Latin-1).

import {kLeftClick, kRightClick, Token} from "../host/records.js";

import {formatShort, parseDecimal} from "./c_number.js";
import {excerpt, quoted} from "./message_text.js";

export class ProfileError extends Error {}

const kNamedTokens = new Map([
    ["engines", Token.engineCount],
    ["flow1", Token.engine1Flow],
    ["flow2", Token.engine2Flow],
    ["flow3", Token.engine3Flow],
    ["flow4", Token.engine4Flow],
    ["speed", Token.primarySpeed],
    ["speed2", Token.alternateSpeed],
    ["fuel1", Token.fuelQuantity1],
    ["fuel2", Token.fuelQuantity2],
    ["fuel3", Token.fuelQuantity3],
]);

const Kind = {
    Time: 0,
    Variable: 1,
    ElectricalFailure: 2,
    Click: 3
};

// The desk host's limits on what a profile may hold.
export const kMostProfileColumns = 1024;
export const kMostFlightSeconds = 48 * 3600;  // 48 hours: longer than any flight
const kByteOrderMark = "\xEF\xBB\xBF";        // its three bytes, a character each

// The bounds of text[start, end) with blanks off both ends (and CRs off the
// end), by scanning: no regular expression, whose backtracking would take
// quadratic time on a long run of blanks that does not reach the end.
function trimmedBounds(text, start, end) {
    while (start < end && (text[start] === " " || text[start] === "\t")) ++start;
    while (end > start && (text[end - 1] === " " || text[end - 1] === "\t" || text[end - 1] === "\r")) --end;
    return [start, end];
}

// The next place of `mark` at or after a position, each found kept until it
// is passed, so that the text is scanned once for it however far apart the
// marks lie.
function nextPlaces(text, mark) {
    let known = -1;
    return (from) => {
        if (known < from && known !== text.length) {
            const found = text.indexOf(mark, from);
            known = found < 0 ? text.length : found;
        }
        return known;
    };
}

// Finds line ends: the next CR or LF at or after a position.
function lineEnds(text) {
    const lf = nextPlaces(text, "\n");
    const cr = nextPlaces(text, "\r");
    return (from) => Math.min(lf(from), cr(from));
}

// The fields of a line, text[start, end), split at its commas and each
// trimmed: {fields, count}, the first `keep` of them and how many there are.
// commaFrom: nextPlaces(text, ","). No string of the whole line is made,
// each comma is found once, and fields past `keep` are only counted.
function fieldsOf(text, start, end, commaFrom, keep) {
    const fields = [];
    for (let from = start, count = 1;; ++count) {
        const comma = Math.min(commaFrom(from), end);
        if (count <= keep) {
            const [first, last] = trimmedBounds(text, from, comma);
            fields.push(text.slice(first, last));
        }
        if (comma === end) return { fields, count };
        from = comma + 1;
    }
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

// The columns as a message lists them.
const kKnownColumns = "time, engines, flow1 to flow4, speed, speed2, fuel1 to fuel3, var<token>, elec_fail and click";

// Edits (insertions, deletions, substitutions) that make `a` into `b`; names are short.
function editDistance(a, b) {
    const row = Array.from({ length: b.length + 1 }, (_, j) => j);
    for (let i = 1; i <= a.length; ++i) {
        let diagonal = row[0];
        row[0] = i;
        for (let j = 1; j <= b.length; ++j) {
            const above = row[j];
            row[j] = Math.min(row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] === b[j - 1] ? 0 : 1));
            diagonal = above;
        }
    }
    return row[b.length];
}

const isQuoted = (field) => field.length !== 0 && (field[0] === "\"" || field[field.length - 1] === "\"");
const quotedFieldFault = (field) =>
    `a quoted field, ${quoted(field)}: quotes are not read, write the field without them`;
// Lower case of ASCII letters only, as the desk host's.
const lowerCase = (text) => text.replace(/[A-Z]+/g, (letters) => letters.toLowerCase());
const isKnownColumn = (name) => name === "time" || name === "elec_fail" || name === "click" || tokenOfColumn(name) >= 0;
const fieldsText = (count) => `${count} ${count === 1 ? "field" : "fields"}`;

// Why a header's column name is none: empty, quoted, in capitals, or unknown
// (with the nearest known name, if one is near, and the known ones).
function columnNameFault(name, last) {
    if (name.length === 0)
        return last ? "an empty column (a comma at the end of the header?)" : "an empty column (two commas in a row?)";
    if (isQuoted(name)) return quotedFieldFault(name);
    const lower = lowerCase(name);
    if (lower !== name && isKnownColumn(lower))
        return `unknown column ${quoted(name)}: column names are lower case (${lower})`;
    let nearest = "";
    let best = 3;  // at most two slips away
    for (const known of ["time", "elec_fail", "click", ...kNamedTokens.keys()]) {
        const distance = editDistance(lower, known);
        if (distance < best) {
            best = distance;
            nearest = known;
        }
    }
    return `unknown column ${quoted(name)}${nearest ? ` (did you mean ${nearest}?)` : ""}; the columns are ${
        kKnownColumns}`;
}

// Whether a first line is UTF-16 text (Notepad's "Unicode"): a byte-order
// mark, or zero bytes at only odd or only even places, at least half of
// them. Zero bytes elsewhere are another file's, not text at all.
function looksLikeUtf16(line) {
    if (line.startsWith("\xFF\xFE") || line.startsWith("\xFE\xFF")) return true;
    const zeros = [0, 0];
    for (let i = 0; i < line.length; ++i)
        if (line.charCodeAt(i) === 0) ++zeros[i % 2];
    for (const parity of [0, 1])
        if (zeros[1 - parity] === 0 && zeros[parity] > 0 &&
            2 * zeros[parity] >= Math.floor((line.length + 1 - parity) / 2))
            return true;
    return false;
}

// Why a header that does not start with time is none: another file's text,
// fields split by something other than commas, quotes, or capitals.
function headerStartFault(line, first) {
    if (looksLikeUtf16(line)) return "the file is UTF-16: save it as UTF-8 or ANSI";
    if (line.includes("\0")) return "not a text file (a zero byte), a profile is CSV text";
    if (!line.includes(",")) {
        if (line.includes(";")) return `fields are separated by commas, not semicolons: ${quoted(line)}`;
        if (line.includes("\t")) return `fields are separated by commas, not tabs: ${quoted(line)}`;
    }
    if (isQuoted(first)) return quotedFieldFault(first);
    if (lowerCase(first) === "time")
        return `the header must start with time, not ${quoted(first)}: column names are lower case`;
    return `the header must start with time, not ${quoted(first)}`;
}

// A typed array that grows by doubling, trimmed to its length at the end.
class GrowingArray {
    constructor(Type) {
        this.Type = Type;
        this.items = new Type(64);
        this.length = 0;
    }
    push(value) {
        if (this.length === this.items.length) {
            const larger = new this.Type(this.items.length * 2);
            larger.set(this.items);
            this.items = larger;
        }
        this.items[this.length++] = value;
    }
    at(index) { return this.items[index]; }
    set(index, value) { this.items[index] = value; }
    trimmed() { return this.items.slice(0, this.length); }
}

// Parses CSV text; `source` names it in errors, thrown as ProfileError.
//
// What the profile keeps is compact: times, values (row after row, one per
// token) and failures in typed arrays, and of three or more rows at one
// time only the first and the last, the only ones that sampling reads (the
// flight steps from the one to the other there); their clicks are all kept,
// a run of one button's at one time as one click with its count.
export function parseFlightProfile(text, source) {
    const profile = {
        source,
        tokens: [],
        times: null,
        values: null,
        electricalFailure: null,
        clicks: [],
        lastRowLine: 0
    };
    const times = new GrowingArray(Float64Array);
    const values = new GrowingArray(Float64Array);
    const failures = new GrowingArray(Uint8Array);
    let hasFailureColumn = false;
    const columns = [];
    let lineNumber = 0;
    const fail = (what) => new ProfileError(`${source}:${lineNumber}: ${what}`);
    let rest = text.startsWith(kByteOrderMark) ? kByteOrderMark.length : 0;
    const lineEndFrom = lineEnds(text);
    const commaFrom = nextPlaces(text, ",");
    while (rest < text.length) {
        const end = lineEndFrom(rest);
        const [first, last] = trimmedBounds(text, rest, end);
        rest = end === text.length ? end : end + (text[end] === "\r" && text[end + 1] === "\n" ? 2 : 1);
        ++lineNumber;
        if (first === last || text[first] === "#") continue;
        // A header of more columns than the limit, or a row of more fields than the header, is only counted.
        const { fields, count } =
            fieldsOf(text, first, last, commaFrom, columns.length === 0 ? kMostProfileColumns : columns.length);

        if (columns.length === 0) {
            if (fields[0] !== "time") throw fail(headerStartFault(text.slice(first, last), fields[0]));
            if (count > kMostProfileColumns) {
                throw fail(`${count} columns, more than the limit of ${kMostProfileColumns}`);
            }
            const names = new Set();
            for (const [i, name] of fields.entries()) {
                if (names.has(name)) throw fail(`column ${excerpt(name)} appears twice`);
                names.add(name);
                if (i === 0) {
                    columns.push({ name, kind: Kind.Time });
                } else if (name === "elec_fail") {
                    columns.push({ name, kind: Kind.ElectricalFailure });
                    hasFailureColumn = true;
                } else if (name === "click") {
                    columns.push({ name, kind: Kind.Click });
                } else {
                    const token = tokenOfColumn(name);
                    if (token < 0) throw fail(columnNameFault(name, i + 1 === fields.length));
                    if (profile.tokens.includes(token)) throw fail(`column ${name} names token ${token} again`);
                    profile.tokens.push(token);
                    columns.push({ name, kind: Kind.Variable });
                }
            }
            continue;
        }

        if (count !== columns.length) {
            const otherSeparator = count === 1 && /[;\t]/.test(text.slice(first, last));
            throw fail(
                `${fieldsText(count)} where the header has ${columns.length}` +
                (otherSeparator ? "; fields are separated by commas" : ""));
        }
        const row = [];
        let time = 0;
        let failure = 0;
        let click = 0;
        for (let i = 0; i < fields.length; ++i) {
            const field = fields[i];
            const column = columns[i];
            if (isQuoted(field)) throw fail(quotedFieldFault(field));
            if (column.kind === Kind.Click) {
                if (field === "left")
                    click = kLeftClick;
                else if (field === "right")
                    click = kRightClick;
                else if (field.length !== 0)
                    throw fail(`click must be left, right or empty, not ${quoted(field)}`);
                continue;
            }
            const parsed = parseDecimal(field);
            if (parsed === null) throw fail(`${column.name} is not a number: ${quoted(field)}`);
            if (parsed.outOfRange) throw fail(`${column.name} is out of range: ${quoted(field)}`);
            const number = parsed.value;
            if (column.kind === Kind.Time) {
                const first = times.at(0);
                const last = times.at(times.length - 1);
                if (times.length !== 0 && number < last) {
                    throw fail(`time goes backwards: ${excerpt(field)} after ${formatShort(last)}`);
                }
                if (times.length !== 0 && number - first > kMostFlightSeconds) {
                    throw fail(
                        `time ${excerpt(field)} is more than ${formatShort(kMostFlightSeconds)} s (48 hours) ` +
                        `after the first row's ${formatShort(first)}`);
                }
                time = number;
            } else if (column.kind === Kind.ElectricalFailure) {
                if (number !== 0 && number !== 1) throw fail(`elec_fail must be 0 or 1, not ${excerpt(field)}`);
                failure = number;
            } else {
                row.push(number);
            }
        }
        // The third row at one time and later ones take the place of the last.
        const n = times.length;
        if (n >= 2 && times.at(n - 1) === time && times.at(n - 2) === time) {
            for (let i = 0; i < row.length; ++i) values.set((n - 1) * row.length + i, row[i]);
            if (hasFailureColumn) failures.set(n - 1, failure);
        } else {
            times.push(time);
            for (const value of row) values.push(value);
            if (hasFailureColumn) failures.push(failure);
        }
        profile.lastRowLine = lineNumber;
        // Clicks in a row at one time, of one button, kept as one with their count.
        const lastClick = profile.clicks[profile.clicks.length - 1];
        if (click !== 0 && lastClick?.time === time && lastClick.eventWord === click)
            ++lastClick.count;
        else if (click !== 0)
            profile.clicks.push({ time, eventWord: click, count: 1 });
    }
    if (columns.length === 0) throw new ProfileError(`${source}: no header line`);
    if (times.length === 0) throw new ProfileError(`${source}: no rows after the header`);
    profile.times = times.trimmed();
    profile.values = values.trimmed();
    profile.electricalFailure = failures.trimmed();
    return profile;
}

export function startTime(profile) { return profile.times[0]; }
export function endTime(profile) { return profile.times[profile.times.length - 1]; }

// The index of the first row after t; `guess`, the index found for an
// earlier time, is tried first, and the one after it, as a flight's updates
// come in time order.
function rowAfter(times, t, guess) {
    for (let candidate = guess; candidate <= guess + 1; ++candidate) {
        if (candidate >= 0 && candidate <= times.length && (candidate === 0 || times[candidate - 1] <= t) &&
            (candidate === times.length || times[candidate] > t))
            return candidate;
    }
    let low = 0;
    let high = times.length;  // the first row after t lies in [low, high]
    while (low < high) {
        const middle = (low + high) >>> 1;
        if (times[middle] <= t)
            low = middle + 1;
        else
            high = middle;
    }
    return low;  // the index of the first time after t
}

// The value a fraction `share` (0 to 1) of the way from a to b: a + (b - a) *
// share while b - a is finite, else a * (1 - share) + b * share, so that no
// term is infinite; held between a and b against rounding. Between two
// finite rows every sample is finite and lies between them.
export function interpolate(a, b, share) {
    if (a === b) return a;
    const difference = b - a;
    const value = Number.isFinite(difference) ? a + difference * share : a * (1 - share) + b * share;
    return Math.min(Math.max(value, Math.min(a, b)), Math.max(a, b));
}

// The state of the flight at time t: {values: one per token, electricalFailure, after}.
// At a row's own time, that row's values exactly. values: where to put them,
// if given; after: the `after` of a sample taken before, to find the row sooner.
export function sampleFlight(profile, t, values = new Array(profile.tokens.length), after = -1) {
    const width = profile.tokens.length;
    after = rowAfter(profile.times, t, after);
    const row = after === 0 ? 0 : after - 1;
    const at = row * width;
    if (after !== 0 && after !== profile.times.length && t !== profile.times[row]) {
        const next = at + width;
        // times[row] < t < times[row + 1], so the share lies in (0, 1]; held
        // there against rounding, and against times too far apart to subtract.
        let share = (t - profile.times[row]) / (profile.times[row + 1] - profile.times[row]);
        share = share > 0 ? Math.min(share, 1) : 0;
        for (let i = 0; i < width; ++i)
            values[i] = interpolate(profile.values[at + i], profile.values[next + i], share);
    } else {
        for (let i = 0; i < width; ++i) values[i] = profile.values[at + i];
    }
    const electricalFailure = profile.electricalFailure.length !== 0 && profile.electricalFailure[row] !== 0;
    return { values, electricalFailure, after };
}
