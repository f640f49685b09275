// A profile file opened in the page (from the file picker or dropped on it),
// checked before it is flown: a file over kMostProfileBytes, one that is not
// text, or a flight longer than the page plays is refused with one line, as
// is anything the profile parser refuses.

import {formatShort} from "./c_number.js";
import {parseFlightProfile, ProfileError} from "./flight_profile.js";

export const kMostProfileBytes = 4 * 1024 * 1024;
export const kLongestFlightSeconds = 6 * 3600;  // 388,800 updates at the panel's rate

// The file's bytes as text, a character per byte (Latin-1), as the desk host reads them.
export function textOfBytes(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return text;
}

function checkSize(bytes, name) {
    if (bytes > kMostProfileBytes)
        throw new ProfileError(`${name}: ${bytes} bytes, more than the ${kMostProfileBytes / 1048576} MB (${
            kMostProfileBytes} bytes) a profile may have`);
}

// Seconds over a limit, in as few digits as show them over it: 21600.001, not 21600.
export function secondsOver(seconds, limit) {
    const short = formatShort(seconds);
    if (!Number.isFinite(seconds) || Number(short) > limit) return short;
    for (let digits = 7; digits < 17; ++digits) {
        const text = String(Number(seconds.toPrecision(digits)));
        if (Number(text) > limit) return text;
    }
    return String(seconds);
}

// Checks and parses a profile's bytes; `name` names it in messages.
export function profileOfBytes(bytes, name) {
    checkSize(bytes.length, name);
    // A zero byte in the first line is UTF-16 text, which the parser names as such.
    const zero = bytes.indexOf(0);
    const firstLineEnd = bytes.findIndex((byte) => byte === 0x0a || byte === 0x0d);
    if (zero >= 0 && firstLineEnd >= 0 && zero > firstLineEnd) {
        let line = 1;
        for (let i = 0; i < zero; ++i)
            if (bytes[i] === 0x0a) ++line;
        throw new ProfileError(`${name}:${line}: not a text file (a zero byte), a profile is CSV text`);
    }
    const profile = parseFlightProfile(textOfBytes(bytes), name);
    const last = profile.times.length - 1;
    const seconds = profile.times[last] - profile.times[0];
    if (!(seconds <= kLongestFlightSeconds))
        throw new ProfileError(`${name}:${profile.lastRowLine}: the flight lasts ${
            secondsOver(seconds, kLongestFlightSeconds)} s, the page plays at most ${kLongestFlightSeconds} s`);
    return profile;
}

// file: a File or Blob with a name.
export async function readProfileFile(file) {
    const name = file.name || "profile";
    checkSize(file.size, name);
    return profileOfBytes(new Uint8Array(await file.arrayBuffer()), name);
}
