// What the page shows survives a reload and travels in a link: the flight's
// time, the gauge's mode, speed and size and the playing speed in the
// address's fragment (url_state.js); the pilot's own flight and clicks in
// the browser's storage (stored_flight.js). On opening, the stored flight and
// clicks come back first, then the fragment is applied; a fragment or stored
// state that does not read is left aside with a short note at the top of the
// page, and the page opens as if it were not there.

import {clockText} from "../../core/flight/clock_text.js";
import {colourName} from "../../core/flight/update_report.js";
import {kLeftClick, kRightClick} from "../../core/host/records.js";

import {StoredFlight} from "./stored_flight.js";
import {formatFragment, modeNumber, parseFragment} from "./url_state.js";

const kWriteDelayMs = 250;          // the fragment follows within this of a change
const kPlayingWriteEveryMs = 1000;  // and once a second while the flight plays

function browserStorage() {
    try {
        const storage = globalThis.localStorage;
        storage.getItem("oxr-frugalyzer.flight");
        return storage;
    } catch {
        return null;  // storage refused (a private window's settings, a file URL in some browsers)
    }
}

// With reduced motion asked for, a flight opened waits on its first readout for Play.
export const stillByChoice = () => globalThis.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;
export function holdStillIfAsked(live) {
    if (!stillByChoice()) return;
    live.advance(0);
    live.pause();
}

// What the message says of the pilot's clicks when another flight takes the place of theirs.
export function clicksGone(count) {
    if (count === 0) return "";
    return count === 1 ? " Your click on the last flight went with it." :
                         ` Your ${count} clicks on the last flight went with it.`;
}

export class PageState {
    // live, view: the page's flight and gauge; openFlight(file): flies a profile file, resolves to whether
    // it could; changed(): the page shows the flight anew; shownTime(): the time the page shows;
    // note: the line for notes at the top; keepBox: the check box that keeps the flight and clicks.
    constructor({ live, view, openFlight, changed, shownTime, note, keepBox }) {
        Object.assign(this, { live, view, openFlight, changed, shownTime, note, keepBox });
        this.stored = new StoredFlight(browserStorage());
        this.writing = null;
        this.lastWrite = 0;
        keepBox.checked = this.stored.keeping;
        keepBox.disabled = this.stored.storage === null;
        keepBox.addEventListener("change", () => {
            const refused = this.stored.setKeeping(keepBox.checked);
            this.say(
                refused ??
                    (keepBox.checked ? "Your flight and clicks are kept in this browser for your next visit." :
                                       "Forgotten: this browser keeps no flight or clicks of yours."),
                refused === null);
        });
    }

    // A note at the top: a refusal in the error's colour, a good one (what was kept or forgotten) in the muted one.
    say(text, good = false) {
        this.note.textContent = text;
        this.note.classList.toggle("good", good);
    }

    // The pilot's own flight from a file, or the built-in one (null): kept for next time. A note when it cannot be.
    async flownFile(file) {
        const bytes = file === null ? null : new Uint8Array(await file.arrayBuffer());
        const refused = this.stored.flown(file?.name ?? "", bytes);
        return refused === null ? "" : ` ${refused}`;
    }

    // The last visit's flight and clicks, then the fragment; from then on both follow the page.
    async restore() {
        const { live } = this;
        const kept = this.stored.restore();
        const notes = [...kept.notes];
        const told = [];
        if (kept.flight !== null) {
            const { name, bytes } = kept.flight;
            if (await this.openFlight(new File([bytes], name))) {
                told.push(`your flight ${name}`);
            } else {
                notes.push(`The flight kept from your last visit, ${name}, is not flown again and is forgotten.`);
                await this.flownFile(null);
                kept.clicks = null;
            }
        }
        if (kept.clicks !== null && kept.clicks.length > 0) {
            const surface = live.host.surface;
            const fits = (c) => c.update < live.run.count && c.x < surface.width && c.y < surface.height;
            if (kept.clicks.every(fits)) {
                for (const c of kept.clicks) live.timeline.addClick(c.eventWord, c.x, c.y, c.update);
                live.moveTo(Math.max(0, live.run.next - 1));
                told.push(kept.clicks.length === 1 ? "your click" : `your ${kept.clicks.length} clicks`);
            } else {
                notes.push(this.stored.refuseClicks());
            }
        }
        this.stored.clicksNow(live.recordedClicks());
        const refused = notes.length > 0;
        if (told.length > 0) notes.unshift(`Kept from your last visit: ${told.join(" and ")}.`);
        const asked = this.fragmentNote(globalThis.location.hash);
        if (asked !== "") notes.push(asked);
        this.say(notes.join(" "), !refused && !asked.startsWith(kFragmentRefused));
        this.changed();
        this.follow();
        document.body.dataset.restored = "yes";  // for tests: the page stands as the last visit and the address ask
    }

    // Applies the fragment; returns a note when it is refused or when clicks were needed to match it.
    fragmentNote(fragment) {
        const parsed = parseFragment(fragment, { start: this.live.start(), end: this.live.end() });
        if (parsed === null) return "";
        if (parsed.error !== undefined) return `${kFragmentRefused} ${parsed.error}.`;
        return this.apply(parsed.state);
    }

    apply({ time, mode, speed, size, rate }) {
        const { live, view } = this;
        if (size !== undefined) choose(document.getElementById("scale"), String(size));
        if (rate !== undefined) {
            const radio = document.querySelector(`input[name=speed][value="${rate}"]`);
            radio.checked = true;
            radio.dispatchEvent(new Event("change", { bubbles: true }));
        }
        if (time !== undefined) {
            live.seek(time);
            live.pause();
            live.showClicksDue();  // the clicks made there while paused, shown as they were
        }
        // The mode and speed as a pilot sets them: clicks, kept in the flight at its time.
        let clicks = 0;
        const shown = () => live.host.textShown();
        for (let i = 0; mode !== undefined && shown() && i < 4 && modeNumber(live.host.readout()) !== mode; ++i) {
            view.clickMiddle(kLeftClick);
            ++clicks;
        }
        if (speed !== undefined && shown() && colourName(live.host.textColour()) !== speed) {
            view.clickMiddle(kRightClick);
            ++clicks;
        }
        this.changed();
        if (clicks === 0) return "";
        return `The address's mode and speed took ${clicks === 1 ? "a click" : `${clicks} clicks`} at ${
            clockText(live.now())}, kept in the flight as your own.`;
    }

    // The fragment and the stored clicks follow the page: soon after a change, once a second while playing.
    follow() {
        const soon = (delay = kWriteDelayMs) => {
            if (this.writing === null) this.writing = setTimeout(() => this.write(), delay);
        };
        this.live.onUpdate(() => {
            if (!this.live.playing || performance.now() - this.lastWrite > kPlayingWriteEveryMs) soon();
        });
        // A press, a choice or a key at once; a slider dragged at most every kWriteDelayMs.
        for (const type of ["click", "change", "keyup"]) document.addEventListener(type, () => soon(0));
        document.addEventListener("input", () => soon());
        globalThis.addEventListener("pagehide", () => this.write());
        // A fragment typed in the address bar, or a link to this page followed on it.
        globalThis.addEventListener("hashchange", () => {
            const note = this.fragmentNote(globalThis.location.hash);
            if (note !== "") this.say(note, !note.startsWith(kFragmentRefused));
            soon();
        });
        this.write();
    }

    write() {
        clearTimeout(this.writing);
        this.writing = null;
        this.lastWrite = performance.now();
        const { live } = this;
        // While the readout is dark, or a seek waits for the flight to be worked out (a new flight
        // just opened), the gauge tells no mode or speed: the address keeps those it has.
        const told = live.host.textShown() && live.awaitedSeek === null;
        const kept = told ? {} : modeAndSpeedOf(globalThis.location.hash);
        const fragment = formatFragment({
            time: this.shownTime(),
            mode: told ? modeNumber(live.host.readout()) : kept.mode,
            speed: told ? colourName(live.host.textColour()) : kept.speed,
            size: this.view.scale,
            rate: live.speed,
        });
        if (globalThis.location.hash !== `#${fragment}`) {
            try {
                history.replaceState(history.state, "", `#${fragment}`);
            } catch {
                // an address the browser does not let the page change: the fragment stays as it is
            }
        }
        const refused = this.stored.clicksNow(live.recordedClicks());
        if (refused !== null) this.say(refused);
    }
}

const kFragmentRefused = "The address's fragment is left aside:";

// The mode and speed a fragment names, where it names them.
function modeAndSpeedOf(fragment) {
    return {
        mode: Number(/(?:^#?|&)mode=([1-4])(?:&|$)/.exec(fragment)?.[1] ?? 0) || null,
        speed: /(?:^#?|&)speed=(red|green)(?:&|$)/.exec(fragment)?.[1] ?? null,
    };
}

function choose(select, value) {
    if (select.value === value) return;
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
}
