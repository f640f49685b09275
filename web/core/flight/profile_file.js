// A profile file opened in the page (from the file picker or dropped on it),
// checked before it is flown: a file over kMostProfileBytes or one that is not
// text is refused with one line, as is anything the profile parser refuses
// (a flight over 48 hours among them). The limits are the desk host's, in its
// words, so that every flight it flies opens here.

import {parseFlightProfile, ProfileError} from "./flight_profile.js";

export const kMostProfileBytes = 256 * 1024 * 1024;

// The file's bytes as text, a character per byte (Latin-1), as the desk host reads them.
export function textOfBytes(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return text;
}

function checkSize(bytes, name) {
    if (bytes > kMostProfileBytes)
        throw new ProfileError(`profile ${name} is larger than the limit of ${kMostProfileBytes / 1048576} MiB`);
}

// Checks and parses a profile's bytes; `name` names it in messages.
export function profileOfBytes(bytes, name) {
    checkSize(bytes.length, name);
    // A zero byte in the first line is the parser's to name (UTF-16, or no text at all).
    const zero = bytes.indexOf(0);
    const firstLineEnd = bytes.findIndex((byte) => byte === 0x0a || byte === 0x0d);
    if (zero >= 0 && firstLineEnd >= 0 && zero > firstLineEnd) {
        let line = 1;
        for (let i = 0; i < zero; ++i)
            if (bytes[i] === 0x0a) ++line;
        throw new ProfileError(`${name}:${line}: not a text file (a zero byte), a profile is CSV text`);
    }
    return parseFlightProfile(textOfBytes(bytes), name);
}

// file: a File or Blob with a name.
export async function readProfileFile(file) {
    const name = file.name || "profile";
    checkSize(file.size, name);
    return profileOfBytes(new Uint8Array(await file.arrayBuffer()), name);
}
