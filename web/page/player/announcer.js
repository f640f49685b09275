// What a screen reader hears of the gauge: a live region of its own, told
// only of a change of mode, of speed or of power, and of the readout when
// the pilot asks for it (a seek, a pause, a click, a key), never of each
// update of a flight that plays steadily.

import {colourName, modeOfReadout} from "../../core/flight/update_report.js";

const kModeWords = {
    FuelFlow: "Fuel flow",
    FuelPerMile: "Fuel per mile",
    Range: "Range",
    CostPerMile: "Cost per mile",
    unknown: "Readout",
};
const kSpeedWords = {
    red: "first speed, red",
    green: "second speed, green"
};

// Which of the simulator's two speeds the readout divides by, as the
// readout line shows it and a screen reader says it.
export const speedWords = (colour) => kSpeedWords[colour] ?? `speed colour ${colour}`;

// The readout as it is said: its text, or what its dashes and stars mean.
function readoutWords(readout) {
    const text = readout.trim();
    if (text.includes("--")) return `${text}, too slow to divide by`;
    if (text.includes("**")) return `${text}, too large to show`;
    return text;
}

// What one look of the gauge says; `changed` names what differs from the one before.
export function lookWords(look, changed) {
    if (!look.shown) return "Readout dark: electrical failure.";
    const mode = modeOfReadout(look.readout);
    const colour = colourName(look.colour);
    const speed = speedWords(colour);
    const readout = readoutWords(look.readout);
    if (changed === "power") return `Power back. ${kModeWords[mode]}: ${readout}, ${speed}.`;
    if (changed === "speed") return `${speed[0].toUpperCase()}${speed.slice(1)}: ${readout}.`;
    return `${kModeWords[mode]}: ${readout}, ${speed}.`;
}

export class Announcer {
    constructor(region) {
        this.region = region;
        this.last = null;   // the look last followed: {readout, colour, shown}
        this.asked = null;  // the updates seen when the readout was asked for, or null
        this.said = 0;      // announcements made, for the page's tests
    }

    // The readout to be said: at once, or once the gauge has updated after
    // `updates` (a click while playing shows at the next update).
    ask(updates = -1) {
        this.asked = updates;
        this.quiet = false;
    }

    // While the slider is dragged the changes it passes go unsaid, until it is let go and asks.
    hush() { this.quiet = true; }

    // A new flight: its first look is taken in silently (the page's message says what opened).
    forget() {
        this.last = null;
        this.asked = null;
    }

    // The gauge as it is shown now; `updates` counts the updates shown.
    follow(look, updates) {
        const last = this.last;
        this.last = look;
        if (last === null) return;
        const changed = last.shown !== look.shown                       ? "power" :
            !look.shown                                                 ? null :
            modeOfReadout(last.readout) !== modeOfReadout(look.readout) ? "mode" :
            last.colour !== look.colour                                 ? "speed" :
                                                                          null;
        const asked = this.asked !== null && updates > this.asked;
        if ((changed === null || this.quiet) && !asked) return;
        if (asked) this.asked = null;
        this.say(lookWords(look, changed));
    }

    say(text) {
        ++this.said;
        // The same words again are still a new announcement: a space of no width tells them apart.
        this.region.textContent = this.region.textContent === text ? `${text}\u200b` : text;
    }
}
