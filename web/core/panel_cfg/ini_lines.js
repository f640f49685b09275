// The lines of a Windows initialisation file (panel.cfg's form), as the
// profile functions of Windows read them: a line ends at CR LF, LF or CR; a
// line is blank, a comment (";" or "//" first), a [section] header or a
// key=value, names and values trimmed of spaces and tabs, a value ending at
// a comment. The text is a character a byte, never decoded; each line is
// scanned once by hand, without regular expressions, so that the time a
// line takes grows with its length alone.

export const kCarriageReturn = 0x0d;
export const kLineFeed = 0x0a;
const kCrLf = Uint8Array.of(kCarriageReturn, kLineFeed);

// One character per byte, for matching the file's ASCII keys; never written
// back. In pieces, so that a long line does not overflow the call's stack.
export function byteText(bytes, start, end) {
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
export function windows1252(text) {
    let out = "";
    let from = 0;
    for (let i = 0; i < text.length; ++i) {
        const code = text.charCodeAt(i);
        if (code < 0x80 || code > 0x9f) continue;
        out += text.slice(from, i) + kWindows1252[code - 0x80];
        from = i + 1;
    }
    return from === 0 ? text : out + text.slice(from);
}
export const shownText = (bytes, start, end) => windows1252(byteText(bytes, start, end));

// The lines: where each starts, where its text ends and where the next one
// starts (after its CR LF, LF or CR); the last may have no line end.
export function splitLines(bytes) {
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

// Blanks are spaces and tabs, as Windows trims them around names and values.
export const isBlank = (code) => code === 0x20 || code === 0x09;
function skipBlanks(text, at, end) {
    while (at < end && isBlank(text.charCodeAt(at))) ++at;
    return at;
}
function blanksBefore(text, from, to) {
    while (to > from && isBlank(text.charCodeAt(to - 1))) --to;
    return to;
}
const isCommentAt = (text, at) =>
    text.charCodeAt(at) === 0x3b || (text.charCodeAt(at) === 0x2f && text.charCodeAt(at + 1) === 0x2f);
// Where a comment (";" or "//") starts in text[from, to), else to.
function commentAt(text, from, to) {
    for (let at = from; at < to; ++at)
        if (isCommentAt(text, at)) return at;
    return to;
}
export const isDigits = (text) => {
    for (let i = 0; i < text.length; ++i)
        if (text.charCodeAt(i) < 0x30 || text.charCodeAt(i) > 0x39) return false;
    return text.length > 0;
};

// What a line is: blank, a comment, a section header (its name trimmed), a
// key (its name, and where its value stands: after "=" and blanks, before
// any comment and the blanks before it), or other text.
export const Kind = {
    Blank: 0,
    Comment: 1,
    Section: 2,
    Key: 3,
    Other: 4
};
export function lineParts(text, from) {
    const first = skipBlanks(text, from, text.length);
    if (first === text.length) return { kind: Kind.Blank };
    if (isCommentAt(text, first)) return { kind: Kind.Comment };
    if (text.charCodeAt(first) === 0x5b) {  // [
        const close = text.indexOf("]", first + 1);
        if (close >= 0) {
            const nameFrom = skipBlanks(text, first + 1, close);
            return { kind: Kind.Section, name: text.slice(nameFrom, blanksBefore(text, nameFrom, close)) };
        }
    }
    const equals = text.indexOf("=", first);
    if (equals < 0) return { kind: Kind.Other };
    const valueFrom = skipBlanks(text, equals + 1, text.length);
    const valueTo = blanksBefore(text, valueFrom, commentAt(text, valueFrom, text.length));
    return { kind: Kind.Key, key: text.slice(first, blanksBefore(text, first, equals)), valueFrom, valueTo };
}

// The first `most` comma-separated fields of text[from, to), each as where it
// stands with its blanks trimmed off.
export function fieldSpans(text, from, to, most) {
    const spans = [];
    for (let at = from; spans.length < most;) {
        let comma = text.indexOf(",", at);
        if (comma < 0 || comma > to) comma = to;
        const start = skipBlanks(text, at, comma);
        spans.push({ from: start, to: blanksBefore(text, start, comma) });
        if (comma === to) break;
        at = comma + 1;
    }
    return spans;
}

// A text of one character a byte as its bytes.
export function asciiBytes(text) {
    const out = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) out[i] = text.charCodeAt(i);
    return out;
}

// A file of UTF-16 text: its mark, or zero bytes in every other place.
export function isUtf16(bytes) {
    if ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff)) return true;
    const sample = Math.min(bytes.length, 4096) & ~1;
    let evenZeros = 0;
    let oddZeros = 0;
    for (let i = 0; i < sample; i += 2) {
        if (bytes[i] === 0) ++evenZeros;
        if (bytes[i + 1] === 0) ++oddZeros;
    }
    const half = sample / 2;
    return half > 0 && ((oddZeros >= half * 0.9 && evenZeros === 0) || (evenZeros >= half * 0.9 && oddZeros === 0));
}
