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
import {ModuleFile} from "./gauge_module.js";
import {restoreSnapshot} from "./gauge_snapshot.js";
import {PanelHost} from "./panel_host.js";
import {kFailureElectrical, Token} from "./records.js";

export const kSpeeds = [1, 10, 60];
const kMostUpdatesPerAdvance = 20000;  // a long pause of the page's timer is not made up at once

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
        this.host = new PanelHost(this.gauge, { rasteriser: this.rasteriser });
        for (const [id, bitmap] of this.bitmaps) this.host.addBitmapResource(id, bitmap);
        this.run = new FlightRun(this.host, profile);
        this.run.start();
        this.clock = startTime(profile);  // flight time reached, seconds
        this.manual = new Map();          // token -> value set by hand while paused
        this.manualFailure = null;
        this.lastReport = null;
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

    moveTo(target) {
        const wasPlaying = this.playing;
        const manual = this.manual;
        const manualFailure = this.manualFailure;
        this.flyTo(target);
        this.playing = wasPlaying;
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
        if (!this.playing || this.finished()) return 0;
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
    click(eventWord, x, y) {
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
        if (!this.timeline.clearClicks()) return false;
        this.moveTo(Math.max(0, this.run.next - 1));
        return true;
    }

    // Whether the whole flight is worked out ahead.
    workedAhead() { return this.worked !== null && this.worked.complete(); }
    // Works the flight out ahead for about `milliseconds`; returns whether some is left.
    workAhead(milliseconds) { return this.timeline.extendFor(milliseconds); }

    // The log and the chart of the updates flown so far, worked out up to there if not yet.
    logText() {
        this.timeline.extendTo(this.run.next - 1);
        return this.timeline.logText(this.run.next - 1);
    }
    chartSamples() {
        this.timeline.extendTo(this.run.next - 1);
        return this.timeline.chartSamples(this.run.next - 1);
    }
}
