// The page's flight, live: a gauge freshly loaded and installed, fed from a
// flight profile as time passes (at 1x, 10x or 60x), or from values the pilot
// sets by hand while the flight is paused. The flight itself (its log, its
// chart, its snapshots) is worked out by a FlightTimeline; this gauge follows
// it, and a seek is a restore from the timeline's snapshots and a short
// replay. The pilot's clicks go into the flight at their flight time, so a
// seek anywhere keeps them. Nothing runs while paused unless something is
// changed: each change makes one panel update, unlogged. No browser is
// needed: the page draws what this holds.

import {endTime, sampleFlight, startTime} from "./flight_profile.js";
import {FlightRun, kInstallWord, kTimeSlack, kUpdateRate} from "./flight_run.js";
import {FlightTimeline, kSnapshotEvery} from "./flight_timeline.js";
import {GaugeHost} from "./gauge_host.js";
import {ModuleFile} from "./gauge_module.js";
import {restoreSnapshot} from "./gauge_snapshot.js";
import {kFailureElectrical, Token} from "./records.js";

export const kSpeeds = [1, 10, 60];
const kMostUpdatesPerAdvance = 20000;  // a long pause of the page's timer is not made up at once
// A slice of the saved log's making: a few milliseconds of work each.
export const kUpdatesASlice = 4096;
export const kRowsASlice = 2048;

export class LiveFlight {
    // compiled: the gauge's WebAssembly.Module; bitmaps: Map of resource id to RGBA picture.
    constructor({ compiled, bitmaps, rasteriser }) {
        this.compiled = compiled;
        this.bitmaps = bitmaps;
        this.rasteriser = rasteriser;
        this.speed = 1;
        this.playing = false;
        this.profile = null;
        this.listeners = new Set();
        this.clickListeners = new Set();
    }

    onUpdate(listener) { this.listeners.add(listener); }
    // listener({taken, kept}) after each click: whether the gauge took it, and whether it went into the flight.
    onClick(listener) { this.clickListeners.add(listener); }

    // A new flight: a fresh load of the module, the gauge installed at the profile's start.
    load(profile) {
        this.profile = profile;
        this.worked = null;  // the FlightTimeline, made when first needed: not on the way to the first readout
        this.gauge = new ModuleFile(this.compiled);
        this.host = new GaugeHost(this.gauge, { rasteriser: this.rasteriser });
        for (const [id, bitmap] of this.bitmaps) this.host.addBitmapResource(id, bitmap);
        this.run = new FlightRun(this.host, profile);
        this.run.start();
        this.clock = startTime(profile);  // flight time reached, seconds
        this.manual = new Map();          // token -> value set by hand while paused
        this.manualFailure = null;
        this.lastReport = null;
        this.awaitedSeek = null;  // flight time of a seek waiting for the flight to be worked out up to it
        this.heldClicks = [];     // clicks made while it waits: {eventWord, x, y}
        this.playing = true;
    }

    // The flight worked out ahead, on a gauge of its own.
    get timeline() {
        if (this.worked === null)
            this.worked = new FlightTimeline({ compiled: this.compiled, bitmaps: this.bitmaps, profile: this.profile });
        return this.worked;
    }

    start() { return startTime(this.profile); }
    end() { return endTime(this.profile); }
    finished() { return this.run.done(); }
    // Updates flown so far, the log's rows.
    flown() { return this.run.next; }
    // Whether the gauge is fed values set by hand.
    onOwnValues() { return this.manual.size !== 0 || this.manualFailure !== null; }

    // Goes on with the flight from where it stands, on its own values: the
    // gauge is put back in the flight's state there (a new engine count set by
    // hand is undone with it). An ended flight starts again, clicks kept.
    play() {
        this.flyTo(this.finished() ? 0 : Math.max(0, this.run.next - 1));
        this.playing = true;
    }

    pause() { this.playing = false; }

    setSpeed(speed) {
        if (!kSpeeds.includes(speed)) throw new RangeError(`speed ${speed}`);
        this.speed = speed;
    }

    // The update at or before flight time t.
    updateAt(t) {
        return Math.min(this.run.count - 1, Math.max(0, Math.floor((t - this.start()) * kUpdateRate + kTimeSlack)));
    }

    // Whether a seek to time t is quick: a restore and at most a snapshot's
    // interval of updates, the flight being worked out ahead near enough.
    seekIsQuick(t) { return this.updateAt(t) < this.timeline.frontier + kSnapshotEvery; }

    // Moves the flight to time t, to the update at or before it. Values set
    // by hand stay, on the flight's others at that time, until Play.
    seek(t) { this.moveTo(this.updateAt(t)); }

    // A seek the page asks for: at once when quick; else it waits for the
    // flight to be worked out up to it (workAhead lands it) and the last one
    // asked wins. Returns whether it is done.
    requestSeek(t) {
        this.keepHeldClicks();
        if (this.seekIsQuick(t)) {
            this.awaitedSeek = null;
            this.seek(t);
            return true;
        }
        this.awaitedSeek = t;
        return false;
    }

    // Where the flight stands, or is going to once a waiting seek lands.
    shownTime() { return this.awaitedSeek ?? this.now(); }

    // The waiting seek once the flight is worked out near enough: the gauge
    // goes there, and the clicks held meanwhile are made there, as if made
    // just after it landed.
    landAwaitedSeek() {
        if (this.awaitedSeek === null || !this.seekIsQuick(this.awaitedSeek)) return false;
        const t = this.awaitedSeek;
        const held = this.heldClicks;
        this.awaitedSeek = null;
        this.heldClicks = [];
        this.seek(t);
        for (const { eventWord, x, y } of held) this.click(eventWord, x, y);
        return true;
    }

    // The clicks held for a seek that another one replaces: kept at the time
    // they were made at, the first one's target, without being shown.
    keepHeldClicks() {
        if (this.heldClicks.length === 0) return;
        const next = this.updateAt(this.awaitedSeek) + 1;
        for (const { eventWord, x, y } of this.heldClicks)
            if (next < this.run.count) this.timeline.addClick(eventWord, x, y, next);
        this.heldClicks = [];
        this.run.clicks = this.timeline.clicks;
        this.run.placeAt(this.run.next);
    }

    moveTo(target) {
        const wasPlaying = this.playing;
        const manual = this.manual;
        const manualFailure = this.manualFailure;
        this.flyTo(target);
        // The end is the end: a flight moved there while playing has ended, as one played there has.
        this.playing = wasPlaying && !this.finished();
        if (wasPlaying || (manual.size === 0 && manualFailure === null)) return;
        this.manual = manual;
        this.manualFailure = manualFailure;
        this.applyHeldValues();
        if (manual.has(Token.engineCount)) this.reinstall();
        this.showChange();
    }

    // The gauge as it stands after update `target`: a snapshot restored and the updates after it flown.
    flyTo(target) {
        this.timeline.extendTo(target);
        const { next, snapshot } = this.timeline.snapshotBefore(target + 1);
        restoreSnapshot(this.host, snapshot, this.timeline.base);
        this.run.clicks = this.timeline.clicks;
        this.run.placeAt(next);
        while (this.run.next <= target) this.run.step();
        this.clock = this.run.timeOf(target);
        this.manual = new Map();
        this.manualFailure = null;
        this.record(this.timeline.report(target));
    }

    // Runs the updates that `seconds` of real time bring while playing; returns how many ran.
    advance(seconds) {
        if (this.finished()) this.playing = false;
        if (!this.playing) return 0;
        this.clock = Math.min(this.clock + seconds * this.speed, this.end() + 1);
        let ran = 0;
        while (!this.finished() && ran < kMostUpdatesPerAdvance &&
               this.run.timeOf(this.run.next) <= this.clock + kTimeSlack) {
            this.record(this.run.step());
            ++ran;
        }
        if (ran === kMostUpdatesPerAdvance) this.clock = this.lastReport.time;
        if (this.finished()) this.playing = false;
        return ran;
    }

    // The flight's time now, seconds.
    now() { return Math.min(this.clock, this.end()); }

    record(report) {
        this.lastReport = report;
        this.notify(report);
    }

    notify(report) {
        for (const listener of this.listeners) listener(report);
    }

    // While paused: one panel update on the values of the moment, unlogged, to show a change.
    showChange() {
        if (this.playing) return;
        this.applyHeldValues();
        this.host.panelUpdate();
        this.notify(null);
    }

    // The values of the moment while paused: the flight's at its time, then the pilot's own.
    applyHeldValues() {
        const sample = sampleFlight(this.profile, this.now());
        this.profile.tokens.forEach((token, i) => {
            if (!this.manual.has(token)) this.host.setVariable(token, sample.values[i]);
        });
        for (const [token, value] of this.manual) this.host.setVariable(token, value);
        this.host.setFailure(kFailureElectrical, this.manualFailure ?? sample.electricalFailure);
    }

    // A value set by hand: pauses the flight; a new engine count reinstalls the gauge (kill, then install).
    setValue(token, value) {
        this.pause();
        this.manual.set(token, value);
        this.applyHeldValues();
        if (token === Token.engineCount) this.reinstall();
        this.showChange();
    }

    reinstall() {
        this.host.stop();
        this.host.start(kInstallWord);
    }

    setElectricalFailure(active) {
        this.pause();
        this.manualFailure = active;
        this.showChange();
    }

    // The value the gauge is given for a token now.
    value(token) { return this.host.variable(token); }
    electricalFailure() { return this.host.activeFailures.has(kFailureElectrical); }

    // A click on the gauge at (x, y) in gauge pixels, through the module's
    // click list; returns whether the gauge took it. One the gauge takes
    // before the flight's end goes into the flight, before its next update;
    // one after the end has no update to come before, and only shows.
    // While a seek waits, the click is held and made once the seek lands:
    // it belongs to the time shown, the seek's target.
    click(eventWord, x, y) {
        if (this.awaitedSeek !== null) {
            this.heldClicks.push({ eventWord, x, y });
            for (const listener of this.clickListeners) listener({ taken: true, kept: true, held: true });
            return true;
        }
        const taken = this.host.click(eventWord, x, y);
        const onGauge = x >= 0 && y >= 0 && x < this.host.surface.width && y < this.host.surface.height;
        const kept = taken && onGauge && !this.finished();
        if (kept) {
            const click = this.timeline.addClick(eventWord, x, y, this.run.next);
            this.run.clicks = this.timeline.clicks;
            this.run.nextClick = this.run.clicks.indexOf(click) + 1;  // delivered just now
        }
        this.showChange();
        for (const listener of this.clickListeners) listener({ taken, kept });
        return taken;
    }

    // Delivers the pilot's clicks kept before the next update, as they showed
    // when made while paused here (a seek lands before them); returns how many.
    showClicksDue() {
        const user = new Set(this.recordedClicks());
        let shown = 0;
        for (let c = this.run.clicks[this.run.nextClick]; c && user.has(c) && c.update === this.run.next;
             c = this.run.clicks[this.run.nextClick]) {
            this.host.click(c.eventWord, c.x, c.y);
            ++this.run.nextClick;
            ++shown;
        }
        if (shown > 0) this.showChange();
        return shown;
    }

    // The pilot's clicks kept in the flight, in the order they were made.
    recordedClicks() { return this.worked?.userClicks ?? []; }
    clickArguments() { return this.timeline.clickArguments(); }

    // Takes the pilot's clicks out of the flight; the gauge goes back to the flight as it is without them.
    clearClicks() {
        this.heldClicks = [];
        if (!this.timeline.clearClicks()) return false;
        this.moveTo(Math.max(0, this.run.next - 1));
        return true;
    }

    // Whether the whole flight is worked out ahead.
    workedAhead() { return this.worked !== null && this.worked.complete(); }
    // Works the flight out ahead for about `milliseconds`, landing a waiting
    // seek once it can; returns whether some is left.
    workAhead(milliseconds) {
        const left = this.timeline.extendFor(milliseconds);
        this.landAwaitedSeek();
        return left;
    }

    // The log of the updates flown so far, worked out up to there if not yet.
    logText() {
        this.timeline.extendTo(this.run.next - 1);
        return this.timeline.logText(this.run.next - 1);
    }
    // The same log made in slices, so that a long flight's holds the page's
    // thread for a short while at a time: `pause()` is awaited between slices
    // of kUpdatesASlice updates worked out or kRowsASlice rows written, and
    // progress(fraction) told. Returns the log's pieces, whose bytes in turn are
    // logText()'s; begun again if the flight is worked out again meanwhile.
    async logInSlices({ pause, progress = () => {} }) {
        for (;;) {
            const last = this.run.next - 1;
            const timeline = this.timeline;
            const reworks = timeline.reworks;
            const work = Math.max(0, last + 1 - timeline.frontier);
            const total = work + last + 1;
            while (timeline.frontier <= last && timeline.reworks === reworks) {
                timeline.extendTo(Math.min(last, timeline.frontier + kUpdatesASlice - 1));
                progress((work - (last + 1 - timeline.frontier)) / total);
                await pause();
            }
            const pieces = [];
            for (let from = 0; timeline.reworks === reworks; from += kRowsASlice) {
                pieces.push(timeline.logPiece(from, Math.min(last, from + kRowsASlice - 1)));
                if (from + kRowsASlice > last) break;
                progress((work + from + kRowsASlice) / total);
                await pause();
            }
            if (timeline.reworks === reworks && this.worked === timeline) return pieces;
        }
    }

    // The chart's points: the flight as far as it is worked out, the part flown at least.
    chartSamples() {
        this.timeline.extendTo(this.run.next - 1);
        return this.timeline.chartSamples(this.timeline.frontier - 1);
    }
    // The time up to which the flight is worked out.
    workedTo() { return this.run.timeOf(Math.max(0, this.timeline.frontier - 1)); }
}
