// An aircraft's panel.cfg, read as the 1998 panel reads it, and the edits that
// put this gauge in one of its windows. The file is Windows text in the
// machine's code page: it is never decoded and encoded again. Lines are found
// by their byte ends and every edit splices bytes, so that each byte the edit
// does not touch stays as it was: comments, blank lines, case, spacing, bytes
// above 127 and a last line without a line end.
//
// The simulator reads the file as Windows reads profile files: section and
// key names in any case, the first of two sections of one name and the first
// of two keys of one name in a section, ";" starting a comment line. Its
// lines are ini_lines.js's, scanned once each without regular expressions,
// so that reading takes time in proportion to the file whatever runs of
// blanks, commas, ";" or "//" a line holds.
//
// readPanelCfg(bytes, fileName) gives { bytes, fileName, lines, lineEnd,
// byteOrderMark, windows, sections, present, warnings }:
//   lines: [{ start, end, next, text }], the line's bytes [start, end), its
//     line end [end, next), and its text one character a byte;
//   byteOrderMark: whether the file starts with UTF-8's (read past, told);
//   windows: one per window number, the section the simulator reads, in file
//     order: { number, name, header, last, lineNumber, file, bitmaps, gauges,
//     title, gaps, doubled }. file: the first `file=` key's value or null;
//     bitmaps: [{ key, file }], every `file=`, `file_1024=`, `file_…=` key of
//     the section in file order; header, last: indices of the section's first
//     line and of its last that is neither blank nor a comment; lineNumber:
//     the header's, from 1;
//   sections: every [WindowNN] section in file order, the windows' and those
//     the simulator skips (a later section of a window's name, each with
//     readInstead: the window read in its place);
//   present: [{ section, gauge }], every entry of this gauge, in any section;
//   warnings: [{ line, text }], line from 1, text a sentence for the pilot:
//     the byte-order mark, a window's sections beyond its first, a window's
//     highest number past what the page writes.
// Each gauge entry: { line, lineNumber, number, key, name, x, y, text }.
//
// placeGauge(cfg, windowNumber, x, y) gives { bytes, moved, removed, line }:
// moved, the entry moved ({ section, gauge }) or null for a new one; removed,
// [{ section, line }], the other copies of the gauge taken out (their section
// and line number, from 1), so that the panel holds it once; line, the
// gauge's line as saved. plannedPlace(cfg, windowNumber, x, y) gives the same
// without the bytes. Every edit is refused (PanelCfgError, one line)
// before any bytes are made when the file would pass 1 MB.
//
// windowsNaming(cfg, fileName) gives [{ section, key }]: the windows whose
// file…= keys name a bitmap of that file name (any case, any folder before
// it), so that a bitmap dropped or found in the panel folder goes to its own.

import {
    asciiBytes,
    byteText,
    fieldSpans,
    isBlank,
    isDigits,
    isUtf16,
    kCarriageReturn,
    Kind,
    kLineFeed,
    lineParts,
    shownText,
    splitLines,
    windows1252,
} from "./ini_lines.js";

export class PanelCfgError extends Error {}

// The name a panel.cfg gives the gauge: the module's file name without .gau.
export const kGaugeName = "OXR.Frugalyzer";
export const kMaxPanelCfgBytes = 1024 * 1024;
// The reader takes entry numbers of up to nine digits, any a 32-bit number
// holds; the editor writes numbers up to six: more entries than a 1 MB file
// can hold, so that a window whose highest number is absurd (gauge999999999)
// still gets a number, the first one free.
export const kMostReadGaugeDigits = 9;
export const kMostWrittenGaugeNumber = 999999;

const kUtf8Mark = [0xef, 0xbb, 0xbf];

const two = (number) => String(number).padStart(2, "0");
// What a refusal tells the pilot to do.
const kOpenTheOwn = "Open the panel.cfg in the aircraft's panel folder.";
const kByHand = "Add the gauge's line by hand in Notepad, as README.txt shows.";

const hasMark = (bytes) => kUtf8Mark.every((byte, i) => bytes[i] === byte);
// Where a line's own text starts: past the byte-order mark on the first line.
const textStart = (cfg, index) => cfg.lines[index].start + (index === 0 && cfg.byteOrderMark ? 3 : 0);

// A line of the file as people read it.
export const shownLine = (cfg, index) => shownText(cfg.bytes, textStart(cfg, index), cfg.lines[index].end);

const wholeNumber = (field) => {
    const digits = field[0] === "+" || field[0] === "-" ? field.slice(1) : field;
    return isDigits(digits) ? Number(field) : null;
};

// "window12" → 12; anything else null.
function windowNumberOf(name) {
    const digits = name.slice(6);
    return name.slice(0, 6).toLowerCase() === "window" && isDigits(digits) ? Number(digits) : null;
}
const isTitlesSection = (name) => name.slice(0, 6).toLowerCase() === "window" && isBlank(name.charCodeAt(6)) &&
    name.slice(6).trim().toLowerCase() === "titles";
// file=, file_1024=, file_…=: the keys that name a window's bitmap.
const isBitmapKey = (key) => key.slice(0, 4).toLowerCase() === "file" && (key.length === 4 || key[4] === "_");

function gaugeEntry(text, parts, index) {
    const digits = parts.key.slice(5);
    if (parts.key.slice(0, 5).toLowerCase() !== "gauge" || !isDigits(digits) || digits.length > kMostReadGaugeDigits)
        return null;
    const fields = fieldSpans(text, parts.valueFrom, parts.valueTo, 3).map((span) => text.slice(span.from, span.to));
    return {
        line: index,
        lineNumber: index + 1,
        number: Number(digits),
        key: parts.key,
        name: fields[0],
        x: fields.length > 1 ? wholeNumber(fields[1]) : null,
        y: fields.length > 2 ? wholeNumber(fields[2]) : null,
        text,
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
    if (gauges.length === 0) return { gaps: [], doubled: [] };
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

// The number a new entry of a window takes: one past its highest, or, past
// kMostWrittenGaugeNumber, the lowest its entries leave free.
export function nextNumber(section) {
    const next = greatest(section.gauges.map((gauge) => gauge.number)) + 1;
    if (next <= kMostWrittenGaugeNumber) return next;
    const used = new Set(section.gauges.map((gauge) => gauge.number));
    let free = 0;
    while (used.has(free)) ++free;
    return free;
}

// "lines 6 and 20", "lines 6, 20 and 31", "lines 6, 20, 31, 40, 52 and 3 more".
function lineList(numbers) {
    const shown = numbers.length > 6 ? [...numbers.slice(0, 5), `${numbers.length - 5} more`] : numbers;
    return `lines ${shown.slice(0, -1).join(", ")} and ${shown[shown.length - 1]}`;
}

// The window sections of one number: the one the simulator reads (the first,
// unless the byte-order mark may hide it and there is another) and a warning
// naming them all.
function readSection(cfg, group) {
    const hidden = cfg.byteOrderMark && group[0].header === 0;
    const read = hidden && group.length > 1 ? group[1] : group[0];
    for (const section of group)
        if (section !== read) section.readInstead = read;
    if (group.length > 1) {
        const why = read === group[0] ?
            "the first" :
            `line ${read.lineNumber}'s, since it may not read line 1's past the byte-order mark`;
        cfg.warnings.push({
            line: group[1].lineNumber,
            text:
                `${cfg.fileName} has [${read.name}] more than once, on ${
                    lineList(group.map((section) => section.lineNumber))}: the simulator reads ${why} and skips the ` +
                `other${group.length > 2 ? "s" : ""}, so the page lists and edits the one on line ${read.lineNumber}.`,
        });
    }
    return read;
}

// The refusal of a file over 1 MB, which the page also gives before it reads one.
export const tooBig = (fileName, size) =>
    new PanelCfgError(`${fileName} is ${size} bytes, over 1 MB: not a panel.cfg the page edits. ${kByHand}`);

// Reads a panel.cfg's bytes. Refuses, with one line naming the file, what
// is not a panel.cfg: no bytes, UTF-16, zero bytes (not text), over 1 MB, no
// window.
export function readPanelCfg(bytes, fileName = "panel.cfg") {
    if (bytes.length === 0) throw new PanelCfgError(`${fileName} is empty: not a panel.cfg. ${kOpenTheOwn}`);
    if (bytes.length > kMaxPanelCfgBytes) throw tooBig(fileName, bytes.length);
    if (isUtf16(bytes))
        throw new PanelCfgError(
            `${fileName} is UTF-16 text, which the simulator does not read: open it in Notepad, ` +
            "save it with Encoding ANSI, and open the saved file here.");
    if (bytes.includes(0))
        throw new PanelCfgError(`${fileName} is not text (it holds zero bytes): not a panel.cfg. ${kOpenTheOwn}`);
    const { lines, lineEnd } = splitLines(bytes);
    const cfg = {
        bytes,
        fileName,
        lines,
        lineEnd,
        byteOrderMark: hasMark(bytes),
        windows: [],
        sections: [],
        present: [],
        warnings: []
    };
    const titles = new Map();
    let section = null;
    let inTitles = false;
    lines.forEach((line, index) => {
        line.text = byteText(bytes, line.start, line.end);
        const parts = lineParts(line.text, textStart(cfg, index) - line.start);
        if (parts.kind === Kind.Comment || parts.kind === Kind.Blank) return;
        if (parts.kind === Kind.Section) {
            const number = windowNumberOf(parts.name);
            inTitles = isTitlesSection(parts.name);
            section = number === null ? null : {
                number,
                name: parts.name,
                header: index,
                last: index,
                lineNumber: index + 1,
                file: null,
                bitmaps: [],
                gauges: [],
            };
            if (section) cfg.sections.push(section);
            return;
        }
        if (inTitles) {
            const number = parts.kind === Kind.Key ? windowNumberOf(parts.key) : null;
            if (number !== null && !titles.has(number))
                titles.set(number, shownText(bytes, line.start + parts.valueFrom, line.start + parts.valueTo));
            return;
        }
        if (!section) return;
        section.last = index;
        if (parts.kind !== Kind.Key) return;
        const gauge = gaugeEntry(line.text, parts, index);
        if (gauge) {
            section.gauges.push(gauge);
            if (isThisGauge(gauge)) cfg.present.push({ section, gauge });
        } else if (isBitmapKey(parts.key)) {
            const file = shownText(bytes, line.start + parts.valueFrom, line.start + parts.valueTo);
            section.bitmaps.push({ key: parts.key, file });
            if (parts.key.length === 4 && section.file === null) section.file = file;
        }
    });
    if (cfg.sections.length === 0)
        throw new PanelCfgError(`${fileName} has no [WindowNN] section: not a panel.cfg. ${kOpenTheOwn}`);
    if (cfg.byteOrderMark) {
        const first = cfg.sections[0].header === 0 ? ` ([${cfg.sections[0].name}] on line 1)` : "";
        cfg.warnings.push({
            line: 1,
            text: `${fileName} starts with a UTF-8 byte-order mark, with which the simulator may not read the ` +
                `file's first section${first}; the page reads it all the same. To be sure, open the file in ` +
                "Notepad and save it with Encoding ANSI.",
        });
    }
    const groups = new Map();
    for (const found of cfg.sections) {
        if (!groups.has(found.number)) groups.set(found.number, []);
        groups.get(found.number).push(found);
    }
    for (const group of groups.values()) cfg.windows.push(readSection(cfg, group));
    cfg.windows.sort((a, b) => a.header - b.header);
    for (const section of cfg.sections) {
        section.title = titles.get(section.number) ?? null;
        Object.assign(section, numberFaults(section.gauges));
    }
    for (const section of cfg.windows) {
        const highest =
            section.gauges.reduce((most, gauge) => (gauge.number > most.number ? gauge : most), { number: -1 });
        if (highest.number >= kMostWrittenGaugeNumber)
            cfg.warnings.push({
                line: highest.lineNumber,
                text: `${fileName} line ${highest.lineNumber}: [${section.name}] has an entry numbered ${
                          highest.key}, so high that the page does not write the number after it: a new entry there ` +
                    `takes gauge${two(nextNumber(section))}, the lowest number free.`,
            });
    }
    cfg.warnings.sort((a, b) => a.line - b.line);
    return cfg;
}

// The line that places the gauge: gaugeNN=OXR.Frugalyzer, X, Y, NN of two
// digits at the least.
export function entryText(number, x, y) {
    if (![number, x, y].every(Number.isInteger) || number < 0)
        throw new PanelCfgError(`a gauge entry needs whole numbers, not ${number}, ${x}, ${y}`);
    return `gauge${two(number)}=${kGaugeName}, ${x}, ${y}`;
}

function windowNumbered(cfg, number) {
    const section = cfg.windows.find((candidate) => candidate.number === number);
    if (!section)
        throw new PanelCfgError(`${cfg.fileName} has no [Window${two(number)}]: choose one of the windows it has.`);
    return section;
}

// Where a new entry goes: after the window's last gauge line, or after the
// section's last line that is neither blank nor a comment.
export function insertionLine(section) {
    return section.gauges.length > 0 ? greatest(section.gauges.map((gauge) => gauge.line)) : section.last;
}

// An entry's line with X and Y at x, y: the key, the name, further fields,
// spacing and any comment as they were (fields it lacks are added).
function movedText(entry, x, y) {
    entryText(entry.number, x, y);  // refuses what is not whole numbers
    const text = entry.text;
    const parts = lineParts(text, 0);
    const spans = fieldSpans(text, parts.valueFrom, parts.valueTo, 3);
    const to = parts.valueTo;
    if (spans.length === 1) return `${text.slice(0, to)}, ${x}, ${y}${text.slice(to)}`;
    if (spans.length === 2)
        return `${text.slice(0, spans[1].from)}${x}${text.slice(spans[1].to, to)}, ${y}${text.slice(to)}`;
    return `${text.slice(0, spans[1].from)}${x}${text.slice(spans[1].to, spans[2].from)}${y}${text.slice(spans[2].to)}`;
}

// An entry moved to another window: numbered for it, the rest of its line kept.
function movedToText(entry, number, x, y) {
    const moved = movedText(entry, x, y);
    return `gauge${two(number)}=${moved.slice(lineParts(entry.text, 0).valueFrom)}`;
}

// The file with some lines taken out, some lines' text replaced and one line
// added after another, in one pass. A new line takes the line end of the
// line it follows; after a last line without one, it becomes that last line.
// When the last line, without a line end, is taken out, the line before it
// gives up its own, so that the file still ends as it did.
function edited(cfg, { removed = new Set(), replaced = new Map(), added = null }) {
    const { bytes, lines } = cfg;
    const pieces = [];
    let runFrom = 0;
    const endRun = (to) => {
        if (to > runFrom) pieces.push(bytes.subarray(runFrom, to));
    };
    lines.forEach((line, index) => {
        if (removed.has(index) || replaced.has(index)) {
            endRun(line.start);
            runFrom = line.next;
        }
        if (replaced.has(index)) pieces.push(asciiBytes(replaced.get(index)), bytes.subarray(line.end, line.next));
        if (added && added.after === index) {
            endRun(line.next);
            runFrom = line.next;
            const text = asciiBytes(added.text);
            if (line.next > line.end)
                pieces.push(text, bytes.subarray(line.end, line.next));
            else
                pieces.push(
                    index > 0 ? bytes.subarray(lines[index - 1].end, lines[index - 1].next) : cfg.lineEnd, text);
        }
    });
    endRun(bytes.length);
    const last = lines[lines.length - 1];
    let cut = 0;
    if (removed.has(lines.length - 1) && last.next === last.end && pieces.length > 0) {
        const tail = pieces[pieces.length - 1];
        cut = tail.length >= 2 && tail[tail.length - 2] === kCarriageReturn && tail[tail.length - 1] === kLineFeed ? 2 :
            tail.length >= 1 && (tail[tail.length - 1] === kLineFeed || tail[tail.length - 1] === kCarriageReturn) ? 1 :
                                                                                                                     0;
    }
    const size = pieces.reduce((sum, piece) => sum + piece.length, 0) - cut;
    if (size > kMaxPanelCfgBytes)
        throw new PanelCfgError(
            `${cfg.fileName} would be ${size} bytes with the gauge's line, over the 1 MB the page edits. ${kByHand}`);
    const out = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) {
        out.set(piece.subarray(0, Math.min(piece.length, size - at)), at);
        at += piece.length;
    }
    return out;
}

// A new entry in a window, in the line end of the line it follows.
export function addGauge(cfg, windowNumber, x, y) {
    const section = windowNumbered(cfg, windowNumber);
    return edited(cfg, { added: { after: insertionLine(section), text: entryText(nextNumber(section), x, y) } });
}

// Takes an entry's line out, with its line end; a last line without a line
// end takes the line end before it, so that the file still ends as it did.
export function removeGauge(cfg, entry) { return edited(cfg, { removed: new Set([entry.line]) }); }

// The edit that moves an entry to x, y of a window: in its own section only
// X and Y change; to another window its line is taken out and added there,
// numbered for that window, the rest of it kept.
function movePlan(cfg, entry, section, x, y, removed = new Set()) {
    if (section.gauges.includes(entry)) {
        const line = movedText(entry, x, y);
        return { removed, replaced: new Map([[entry.line, line]]), line };
    }
    const line = movedToText(entry, nextNumber(section), x, y);
    return { removed: new Set([...removed, entry.line]), added: { after: insertionLine(section), text: line }, line };
}

// Moves an entry to x, y of a window; only that entry's line changes.
export function moveGauge(cfg, entry, windowNumber, x, y) {
    return edited(cfg, movePlan(cfg, entry, windowNumbered(cfg, windowNumber), x, y));
}

// The gauge at x, y of a window, once in the panel: its entry in that
// window's section moved there (the first, when it has more), else its first
// entry anywhere moved there, else a new entry; every other entry of the
// gauge taken out. plannedPlace gives what placeGauge will do without making
// the bytes, so that the page shows the line as it will be saved while the
// gauge is dragged: { moved, removed, line, edit }.
export function plannedPlace(cfg, windowNumber, x, y) {
    const section = windowNumbered(cfg, windowNumber);
    if (cfg.present.length === 0) {
        const line = entryText(nextNumber(section), x, y);
        return { moved: null, removed: [], line, edit: { added: { after: insertionLine(section), text: line } } };
    }
    const moved = cfg.present.find((found) => found.section === section) ?? cfg.present[0];
    const others = cfg.present.filter((found) => found !== moved);
    const edit = movePlan(cfg, moved.gauge, section, x, y, new Set(others.map((found) => found.gauge.line)));
    return {
        moved,
        removed: others.map((found) => ({ section: found.section, line: found.gauge.lineNumber })),
        line: windows1252(edit.line),
        edit,
    };
}

export function placeGauge(cfg, windowNumber, x, y) {
    const { moved, removed, line, edit } = plannedPlace(cfg, windowNumber, x, y);
    return { bytes: edited(cfg, edit), moved, removed, line };
}

// The file name a file…= value ends in: past any folder, in lower case.
const fileNameOf = (path) => path.slice(Math.max(path.lastIndexOf("\\"), path.lastIndexOf("/")) + 1).toLowerCase();

export function windowsNaming(cfg, fileName) {
    const wanted = fileNameOf(fileName);
    return cfg.windows.flatMap(
        (section) => section.bitmaps.filter((bitmap) => fileNameOf(bitmap.file) === wanted)
                         .map(({ key }) => ({ section, key })));
}
