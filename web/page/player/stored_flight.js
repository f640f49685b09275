// The pilot's own flight and clicks, kept in the browser's storage
// (localStorage) for the next visit, unless the pilot asks for them to be
// forgotten. The flight is its file's bytes, a character per byte; the
// clicks name the flight they belong to (the built-in one, or a file by its
// name, length and a hash of its bytes). Anything stored that does not read
// back as written is dropped, with a note.

import {textOfBytes} from "../../core/flight/profile_file.js";
import {kLeftClick, kRightClick} from "../../core/host/records.js";

const kFlightKey = "oxr-frugalyzer.flight";
const kClicksKey = "oxr-frugalyzer.clicks";
const kForgetKey = "oxr-frugalyzer.forget";  // "yes" while the pilot wants nothing kept
export const kBuiltinFlightId = "built-in";
// A flight file larger than this is not kept: the browser's storage holds a few million characters, and
// writing one as large would hold the page.
export const kMostKeptFlightBytes = 2 * 1024 * 1024;

// FNV-1a over the bytes: enough to tell one file from another of the same name and length.
function hashOf(bytes) {
    let hash = 0x811c9dc5;
    for (const byte of bytes) hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
    return hash.toString(16).padStart(8, "0");
}

export const flightIdOf = (name, bytes) => `${name}:${bytes.length}:${hashOf(bytes)}`;
const bytesOfText = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0) & 0xff);

// Clicks as stored: [update, "left" or "right", x, y], from the flight's own {update, eventWord, x, y}.
const storedClick = (c) => [c.update, c.eventWord === kLeftClick ? "left" : "right", c.x, c.y];

export class StoredFlight {
    // storage: localStorage, or null where the browser refuses it.
    constructor(storage) {
        this.storage = storage;
        this.flightId = kBuiltinFlightId;
        this.flight = null;  // {name, bytes} of the pilot's own flight flown now
        this.clicksText = "[]";
        this.unkept = false;  // the flight flown now is too large to keep
    }

    get keeping() { return this.storage !== null && this.read(kForgetKey) !== "yes"; }

    read(key) {
        try {
            return this.storage?.getItem(key) ?? null;
        } catch {
            return null;
        }
    }

    // What the last visit kept: {flight: {name, bytes} or null, clicks: stored clicks or null, notes}.
    // Clicks come back as {update, eventWord, x, y}; they are checked against the flight once it is flown.
    restore() {
        const notes = [];
        const kept = { flight: null, clicks: null, notes };
        if (!this.keeping) return kept;
        const flightText = this.read(kFlightKey);
        let flightId = kBuiltinFlightId;
        if (flightText !== null) {
            const flight = parsedFlight(flightText);
            if (flight === null) {
                notes.push("The flight kept from your last visit could not be read back and is forgotten.");
                this.remove(kFlightKey);
                this.remove(kClicksKey);
                return kept;
            }
            kept.flight = flight;
            flightId = flightIdOf(flight.name, flight.bytes);
        }
        const clicksText = this.read(kClicksKey);
        if (clicksText !== null) {
            const clicks = parsedClicks(clicksText, flightId);
            if (clicks === null) {
                notes.push("The clicks kept from your last visit could not be read back and are forgotten.");
                this.remove(kClicksKey);
            } else {
                kept.clicks = clicks;
            }
        }
        return kept;
    }

    // Clicks that the flight flown cannot have (past its end, off the gauge): the stored ones are dropped.
    refuseClicks() {
        this.remove(kClicksKey);
        return "The clicks kept from your last visit do not fit that flight and are forgotten.";
    }

    // A flight is flown: the pilot's own (name, bytes) or the built-in one (null); its clicks start empty.
    // Returns a note when it cannot be kept.
    flown(name, bytes) {
        this.unkept = bytes !== null && bytes.length > kMostKeptFlightBytes;
        if (this.unkept) {
            this.flight = null;
            this.flightId = `${name}:${bytes.length}`;
            this.clicksText = "[]";
            if (!this.keeping) return null;
            this.remove(kFlightKey);
            this.remove(kClicksKey);
            return `This browser does not keep your flight: it will not be here after a reload (over ${
                kMostKeptFlightBytes / 1048576} MiB).`;
        }
        this.flight = bytes === null ? null : { name, bytes };
        this.flightId = bytes === null ? kBuiltinFlightId : flightIdOf(name, bytes);
        this.clicksText = "[]";
        return this.keepAll();
    }

    // The flight's clicks now, {update, eventWord, x, y} each: kept when they changed.
    clicksNow(clicks) {
        const text =
            clicks.length === 0 ? "[]" : JSON.stringify({ flight: this.flightId, clicks: clicks.map(storedClick) });
        if (text === this.clicksText) return null;
        this.clicksText = text;
        if (!this.keeping || this.unkept) return null;
        if (text !== "[]") return this.write(kClicksKey, text);
        this.remove(kClicksKey);
        return null;
    }

    // Keeps the flight and its clicks, as they are now; a note when the browser refuses.
    keepAll() {
        if (!this.keeping) return null;
        if (this.unkept) {
            this.remove(kFlightKey);
            this.remove(kClicksKey);
            return null;
        }
        if (this.flight === null) {
            this.remove(kFlightKey);
        } else {
            const refused = this.write(
                kFlightKey, JSON.stringify({ name: this.flight.name, bytes: textOfBytes(this.flight.bytes) }));
            if (refused !== null) return refused;
        }
        return this.clicksText === "[]" ? (this.remove(kClicksKey), null) : this.write(kClicksKey, this.clicksText);
    }

    // Forgets what is kept and keeps nothing more (keep: false), or keeps again from now on.
    setKeeping(keep) {
        if (this.storage === null) return;
        this.remove(kFlightKey);
        this.remove(kClicksKey);
        if (keep) {
            this.remove(kForgetKey);
            return this.keepAll();
        }
        this.write(kForgetKey, "yes");
        return null;
    }

    write(key, text) {
        try {
            this.storage.setItem(key, text);
            return null;
        } catch (error) {
            this.remove(key);
            if (key === kFlightKey) this.remove(kClicksKey);
            const what = key === kFlightKey ? "your flight: it" : "your clicks: they";
            return `This browser does not keep ${what} will not be here after a reload (${error.name}).`;
        }
    }

    remove(key) {
        try {
            this.storage?.removeItem(key);
        } catch {
            // nothing kept to remove
        }
    }
}

function parsedFlight(text) {
    try {
        const { name, bytes } = JSON.parse(text);
        if (typeof name !== "string" || name === "" || typeof bytes !== "string" || /[^\x00-\xff]/.test(bytes))
            return null;
        return { name, bytes: bytesOfText(bytes) };
    } catch {
        return null;
    }
}

// The stored clicks of the flight `flightId`, or null when they do not read back.
function parsedClicks(text, flightId) {
    try {
        const { flight, clicks } = JSON.parse(text);
        if (flight !== flightId || !Array.isArray(clicks)) return null;
        const whole = (n) => Number.isSafeInteger(n) && n >= 0;
        const read = clicks.map(
            (c) => Array.isArray(c) && c.length === 4 && whole(c[0]) && (c[1] === "left" || c[1] === "right") &&
                    whole(c[2]) && whole(c[3]) ?
                { update: c[0], eventWord: c[1] === "left" ? kLeftClick : kRightClick, x: c[2], y: c[3] } :
                null);
        return read.includes(null) ? null : read;
    } catch {
        return null;
    }
}
