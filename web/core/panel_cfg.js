// An aircraft's panel.cfg, read as the 1998 panel reads it, and the edits that
// put this gauge in one of its windows. The file is Windows text in the
// machine's code page: it is never decoded and encoded again. Lines are found
// by their byte ends and every edit splices bytes, so that each byte the edit
// does not touch stays as it was: comments, blank lines, case, spacing, bytes
// above 127 and a last line without a line end.

export class PanelCfgError extends Error {}

// The name a panel.cfg gives the gauge: the module's file name without .gau.
export const kGaugeName = "OXR.Frugalyzer";
export const kMaxPanelCfgBytes = 1024 * 1024;

const kCarriageReturn = 0x0d;
const kLineFeed = 0x0a;
const kCrLf = Uint8Array.of(kCarriageReturn, kLineFeed);

// One character per byte, for matching the file's ASCII keys; never written
// back. In pieces, so that a long line does not overflow the call's stack.
function byteText(bytes, start, end) {
    let text = "";
    for (let at = start; at < end; at += 8192) {
        text += String.fromCharCode.apply(null, bytes.subarray(at, Math.min(end, at + 8192)));
    }
    return text;
}

// A title or a file name for people to read, in Windows-1252, the code page
// of most machines the simulator ran on: latin-1 but for 0x80-0x9F.
const kWindows1252 = "\u20ac\x81\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152\x8d\u017d\x8f" +
    "\x90\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153\x9d\u017e\u0178";
function shownText(bytes, start, end) {
    return byteText(bytes, start, end).replace(/[\x80-\x9f]/g, (c) => kWindows1252[c.charCodeAt(0) - 0x80]);
}

// The lines: where each starts, where its text ends and where the next one
// starts (after its CR LF, LF or CR); the last may have no line end.
function splitLines(bytes) {
    const lines = [];
    let lineEnd = null;
    let start = 0;
    for (let at = 0; at < bytes.length; ++at) {
        const byte = bytes[at];
        if (byte !== kCarriageReturn && byte !== kLineFeed) continue;
        const endBytes = byte === kCarriageReturn && bytes[at + 1] === kLineFeed ? 2 : 1;
        lineEnd ??= bytes.slice(at, at + endBytes);
        lines.push({ start, end: at, next: at + endBytes });
        at += endBytes - 1;
        start = at + 1;
    }
    if (start < bytes.length) lines.push({ start, end: bytes.length, next: bytes.length });
    return { lines, lineEnd: lineEnd ?? kCrLf };
}

// A line of the file as people read it.
export const shownLine = (cfg, index) => shownText(cfg.bytes, cfg.lines[index].start, cfg.lines[index].end);

const isComment = (text) => /^\s*(\/\/|;)/.test(text);
// A value without a comment after it and without the spaces around it.
const valueOf = (text) => text.replace(/\s*(\/\/|;).*$/, "").trim();
// Where a value's text stands in its line: after "key =", before any comment.
function valueSpan(text) {
    const from = text.indexOf("=") + 1;
    const rest = text.slice(from);
    const lead = rest.length - rest.trimStart().length;
    const body = rest.replace(/(\/\/|;).*$/, "").trimEnd();
    return { from: from + lead, to: from + body.length };
}

function sectionName(text) {
    const match = /^\s*\[([^\]]*)\]/.exec(text);
    return match ? match[1].trim() : null;
}

function gaugeEntry(line, index) {
    // Nine digits at the most: a number any reader holds in 32 bits.
    const match = /^\s*(gauge(\d{1,9}))\s*=(.*)$/i.exec(line.text);
    if (!match) return null;
    const fields = valueOf(match[3]).split(",").map((field) => field.trim());
    const number = (field) => (/^[+-]?\d+$/.test(field ?? "") ? Number(field) : null);
    return {
        line: index,
        lineNumber: index + 1,
        number: Number(match[2]),
        key: match[1],
        name: fields[0],
        x: number(fields[1]),
        y: number(fields[2]),
        text: line.text,
    };
}

const isThisGauge = (entry) => entry.name.toLowerCase() === kGaugeName.toLowerCase();

// The greatest of some numbers, -1 for none. A loop: a 1 MB file can hold
// more entries than a call can take arguments.
function greatest(numbers) {
    let found = -1;
    for (const number of numbers) found = Math.max(found, number);
    return found;
}

// The numbers a window skips below its highest, and those it uses twice.
function numberFaults(gauges) {
    const lines = new Map();
    for (const gauge of gauges) {
        if (!lines.has(gauge.number)) lines.set(gauge.number, []);
        lines.get(gauge.number).push(gauge.lineNumber);
    }
    // Each gap as the first and last number it lacks.
    const gaps = [];
    let expected = 0;
    for (const number of [...lines.keys()].sort((a, b) => a - b)) {
        if (number > expected) gaps.push([expected, number - 1]);
        expected = number + 1;
    }
    const doubled = [...lines].filter(([, at]) => at.length > 1).map(([number, at]) => ({ number, lines: at }));
    return { gaps, doubled };
}

// Reads a panel.cfg's bytes. Refuses, with one line naming the file, what
// is not a panel.cfg: no bytes, zero bytes (not text), over 1 MB, no window.
export function readPanelCfg(bytes, fileName = "panel.cfg") {
    if (bytes.length === 0) throw new PanelCfgError(`${fileName} is empty: not a panel.cfg.`);
    if (bytes.length > kMaxPanelCfgBytes)
        throw new PanelCfgError(`${fileName} is ${bytes.length} bytes, over 1 MB: not a panel.cfg.`);
    if (bytes.includes(0)) throw new PanelCfgError(`${fileName} is not text (it holds zero bytes): not a panel.cfg.`);
    const { lines, lineEnd } = splitLines(bytes);
    const titles = new Map();
    const windows = [];
    let section = null;
    let inTitles = false;
    lines.forEach((line, index) => {
        line.text = byteText(bytes, line.start, line.end);
        if (isComment(line.text)) return;
        const name = sectionName(line.text);
        if (name !== null) {
            const window = /^window(\d+)$/i.exec(name);
            inTitles = /^window\s+titles$/i.test(name);
            section =
                window ? { number: Number(window[1]), name, header: index, last: index, file: null, gauges: [] } : null;
            if (section) windows.push(section);
            return;
        }
        if (line.text.trim() === "") return;
        if (inTitles) {
            const title = /^\s*window(\d+)\s*=/i.exec(line.text);
            if (title) {
                const span = valueSpan(line.text);
                titles.set(Number(title[1]), shownText(bytes, line.start + span.from, line.start + span.to));
            }
            return;
        }
        if (!section) return;
        section.last = index;
        const gauge = gaugeEntry(line, index);
        if (gauge)
            section.gauges.push(gauge);
        else if (/^\s*file\s*=/i.test(line.text)) {
            const span = valueSpan(line.text);
            section.file = shownText(bytes, line.start + span.from, line.start + span.to);
        }
    });
    if (windows.length === 0) throw new PanelCfgError(`${fileName} has no [WindowNN] section: not a panel.cfg.`);
    for (const window of windows) {
        window.title = titles.get(window.number) ?? null;
        Object.assign(window, numberFaults(window.gauges));
    }
    const present = windows.flatMap((window) => window.gauges.filter(isThisGauge).map((gauge) => ({ window, gauge })));
    return { bytes, fileName, lines, lineEnd, windows, present };
}

// The line that places the gauge: gaugeNN=OXR.Frugalyzer, X, Y, NN of two
// digits at the least.
export function entryText(number, x, y) {
    if (![number, x, y].every(Number.isInteger) || number < 0)
        throw new PanelCfgError(`a gauge entry needs whole numbers, not ${number}, ${x}, ${y}`);
    return `gauge${String(number).padStart(2, "0")}=${kGaugeName}, ${x}, ${y}`;
}

// The number a new entry of a window takes: one past its highest.
export const nextNumber = (window) => greatest(window.gauges.map((gauge) => gauge.number)) + 1;

const asciiBytes = (text) => Uint8Array.from(text, (character) => character.charCodeAt(0));

function splice(bytes, from, to, inserted) {
    const out = new Uint8Array(bytes.length - (to - from) + inserted.length);
    out.set(bytes.subarray(0, from), 0);
    out.set(inserted, from);
    out.set(bytes.subarray(to), from + inserted.length);
    return out;
}

function windowNumbered(cfg, number) {
    const window = cfg.windows.find((candidate) => candidate.number === number);
    if (!window) throw new PanelCfgError(`${cfg.fileName} has no [Window${String(number).padStart(2, "0")}]`);
    return window;
}

// Where a new entry goes: after the window's last gauge line, or after the
// section's last line that is neither blank nor a comment.
export function insertionLine(window) {
    return window.gauges.length > 0 ? greatest(window.gauges.map((gauge) => gauge.line)) : window.last;
}

// A new entry in a window, in the file's own line end. After a last line
// without a line end, the new line becomes that last line.
export function addGauge(cfg, windowNumber, x, y) {
    const window = windowNumbered(cfg, windowNumber);
    const line = cfg.lines[insertionLine(window)];
    const text = asciiBytes(entryText(nextNumber(window), x, y));
    if (line.next > line.end) return splice(cfg.bytes, line.next, line.next, concat(text, cfg.lineEnd));
    return splice(cfg.bytes, line.end, line.end, concat(cfg.lineEnd, text));
}

function concat(first, second) {
    const out = new Uint8Array(first.length + second.length);
    out.set(first, 0);
    out.set(second, first.length);
    return out;
}

// Takes an entry's line out, with its line end; a last line without a line
// end takes the line end before it, so that the file still ends as it did.
export function removeGauge(cfg, entry) {
    const line = cfg.lines[entry.line];
    if (line.next > line.end || entry.line === 0) return splice(cfg.bytes, line.start, line.next, new Uint8Array());
    return splice(cfg.bytes, cfg.lines[entry.line - 1].end, line.end, new Uint8Array());
}

// Moves an entry to x, y of a window. In its own window only the value
// changes (its key, spacing and any comment stay); to another window the
// line is taken out and a new entry added there.
export function moveGauge(cfg, entry, windowNumber, x, y) {
    const inWindow = windowNumbered(cfg, windowNumber);
    if (inWindow.gauges.includes(entry)) {
        entryText(entry.number, x, y);  // refuses what is not whole numbers
        const line = cfg.lines[entry.line];
        const span = valueSpan(line.text);
        const value = asciiBytes(`${kGaugeName}, ${x}, ${y}`);
        return splice(cfg.bytes, line.start + span.from, line.start + span.to, value);
    }
    return addGauge(readPanelCfg(removeGauge(cfg, entry), cfg.fileName), windowNumber, x, y);
}

// The gauge at x, y of a window: when the panel has it already, its entry
// in that window, else its first, moved there; else a new entry. Returns the new bytes and what was done.
export function placeGauge(cfg, windowNumber, x, y) {
    if (cfg.present.length > 0) {
        const { window, gauge } = cfg.present.find((found) => found.window.number === windowNumber) ?? cfg.present[0];
        return { bytes: moveGauge(cfg, gauge, windowNumber, x, y), moved: { window, gauge } };
    }
    return { bytes: addGauge(cfg, windowNumber, x, y), moved: null };
}
