// Text quoted in the page's messages, as the desk host quotes it
// (tools/common/message_text.cpp): a character of each byte of a file read
// as Latin-1, control bytes, bytes from 0x7F, quotes and backslashes as
// \xNN, at most kQuotedFieldLimit characters, escapes whole. A character
// beyond Latin-1, which only text the page did not read from bytes holds, is
// \u{N} of its code point (U+0663 as \u{663}, an emoji as \u{1F600}), never
// a \x escape of more than two digits, which would read as a byte and text.

export const kQuotedFieldLimit = 60;

const hex = (code) => code.toString(16).toUpperCase();

// One character as a message shows it.
export function escapedCharacter(character) {
    const code = character.codePointAt(0);
    if (code > 0xff) return `\\u{${hex(code)}}`;
    const escape = code < 0x20 || code >= 0x7f || character === "\"" || character === "\\";
    return escape ? `\\x${hex(code).padStart(2, "0")}` : character;
}

// The escaped text, at most kQuotedFieldLimit characters of it; whether
// some of it was left out.
function escapedPart(text) {
    let out = "";
    for (const character of text) {
        const shown = escapedCharacter(character);
        if (out.length + shown.length > kQuotedFieldLimit) return { part: out, cut: true };
        out += shown;
    }
    return { part: out, cut: false };
}

export function excerpt(text) {
    const { part, cut } = escapedPart(text);
    return cut ? `${part}...` : part;
}

export function quoted(text) {
    const { part, cut } = escapedPart(text);
    return `"${part}"${cut ? "..." : ""}`;
}
