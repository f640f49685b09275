// The page's flight, live: a gauge freshly loaded and installed, fed from a
// flight profile as time passes (at 1x, 10x or 60x), or from values the pilot
// sets by hand while the flight is paused. The flight as a whole (its clicks,
// its log, its chart) is a FlightTimeline's; a seek is a restore of the
// keyframe of the last click before and a few updates flown, at any length.
// The pilot's clicks go into the flight at their flight time, so a seek
// anywhere keeps them. Nothing runs while paused unless something is
// changed: each change makes one panel update, unlogged. No browser is
// needed: the page draws what this holds.

import {GaugeHost} from "../host/gauge_host.js";
import {ModuleFile} from "../host/gauge_module.js";
import {kFailureElectrical, Token} from "../host/records.js";

import {endTime, sampleFlight, startTime} from "./flight_profile.js";
import {FlightRun, kInstallWord, kTimeSlack, kUpdateRate} from "./flight_run.js";
import {FlightTimeline, kRowsAPiece} from "./flight_timeline.js";
import {PlayerState} from "./player_state.js";

export const kSpeeds = [1, 10, 60];
const kMostUpdatesPerAdvance = 20000;  // a long pause of the page's timer is not made up at once

export class LiveFlight {
    // compiled: the gauge's WebAssembly.Module; bitmaps: Map of resource id to RGBA picture.
    constructor({ compiled, bitmaps, rasteriser }) {
        this.compiled = compiled;
        this.bitmaps = bitmaps;
        this.rasteriser = rasteriser;
        this.speed = 1;
        this.state = new PlayerState();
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
        this.chart = null;   // the chart's points, made when first asked for
        this.gauge = new ModuleFile(this.compiled);
        this.host = new GaugeHost(this.gauge, { rasteriser: this.rasteriser });
        for (const [id, bitmap] of this.bitmaps) this.host.addBitmapResource(id, bitmap);
        this.run = new FlightRun(this.host, profile);
        this.run.start();
        this.clock = startTime(profile);  // flight time reached, seconds
        this.manual = new Map();          // token -> value set by hand while paused
        this.manualFailure = null;
        this.lastReport = null;
        this.awaitedSeek = null;  // a seek never waits: no flight time is awaited
        this.state.play();
    }

    // The flight as a whole, on a gauge of its own.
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
        this.state.play();
    }

    pause() { this.state.pause(); }
    get playing() { return this.state.playing; }

    setSpeed(speed) {
        if (!kSpeeds.includes(speed)) throw new RangeError(`speed ${speed}`);
        this.speed = speed;
    }

    // The update at or before flight time t.
    updateAt(t) {
        return Math.min(this.run.count - 1, Math.max(0, Math.floor((t - this.start()) * kUpdateRate + kTimeSlack)));
    }

    // Moves the flight to time t, to the update at or before it. Values set
    // by hand stay, on the flight's others at that time, until Play.
    seek(t) { this.moveTo(this.updateAt(t)); }

    // A seek the page asks for: done at once, at any length; returns true.
    requestSeek(t) {
        this.seek(t);
        return true;
    }

    // Where the flight stands.
    shownTime() { return this.now(); }

    moveTo(target) {
        const wasPlaying = this.playing;
        const manual = this.manual;
        const manualFailure = this.manualFailure;
        this.flyTo(target);
        // The end is the end: a flight moved there has ended, as one played there has.
        if (this.finished())
            this.state.end();
        else
            this.state.leaveEnd();
        if (wasPlaying || (manual.size === 0 && manualFailure === null)) return;
        this.manual = manual;
        this.manualFailure = manualFailure;
        this.applyHeldValues();
        if (manual.has(Token.engineCount)) this.reinstall();
        this.showChange();
    }

    // The gauge as it stands after update `target`, as a straight flight leaves it.
    flyTo(target) {
        const report = this.timeline.place(this.run, target);
        this.clock = this.run.timeOf(target);
        this.manual = new Map();
        this.manualFailure = null;
        this.record(report);
    }

    // Runs the updates that `seconds` of real time bring while playing; returns how many ran.
    advance(seconds) {
        if (this.finished()) this.state.end();
        if (!this.playing) return 0;
        this.clock = Math.min(this.clock + seconds * this.speed, this.end() + 1);
        let ran = 0;
        while (!this.finished() && ran < kMostUpdatesPerAdvance &&
               this.run.timeOf(this.run.next) <= this.clock + kTimeSlack) {
            this.record(this.run.step());
            ++ran;
        }
        if (ran === kMostUpdatesPerAdvance) this.clock = this.lastReport.time;
        if (this.finished()) this.state.end();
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

    // Whether the whole flight is known ahead: every keyframe made, and the chart's points from them.
    workedAhead() {
        const timeline = this.timeline;
        return this.chart !== null && this.chart.reworks === timeline.reworks &&
            this.chart.knownTo === timeline.count - 1 && timeline.knownTo() === timeline.count - 1;
    }
    // Makes keyframes for about `milliseconds` (a profile may click at every
    // row); returns whether some are left. A seek past them makes them at once.
    workAhead(milliseconds) { return !this.timeline.keyframesFor(milliseconds); }

    // The log of the updates flown so far.
    logText() { return this.timeline.logText(this.run.next - 1); }
    // The same log made in pieces, so that a long flight's holds the page's
    // thread for a short while at a time: each piece goes to sink(piece) (the
    // pieces are returned when no sink is given), `pause()` is awaited
    // between pieces, and progress(fraction) told. Begun again if the pilot's
    // clicks change meanwhile; sink(null) then tells the pieces given are void.
    async logInSlices({ pause, progress = () => {}, sink = null }) {
        for (;;) {
            const last = this.run.next - 1;
            const timeline = this.timeline;
            const reworks = timeline.reworks;
            const pieces = [];
            let rows = 0;
            for (const piece of timeline.logPieces(last)) {
                if (sink !== null)
                    sink(piece);
                else
                    pieces.push(piece);
                rows += kRowsAPiece;
                progress(Math.min(1, rows / (last + 1)));
                await pause();
                if (timeline.reworks !== reworks || this.worked !== timeline) break;
            }
            if (timeline.reworks === reworks && this.worked === timeline) return pieces;
            if (sink !== null) sink(null);
        }
    }

    // The chart's points over the flight as far as its keyframes are made, at
    // the chart's resolution; made again when more are made or a click changes them.
    chartSamples() {
        const timeline = this.timeline;
        const knownTo = timeline.knownTo();
        if (this.chart === null || this.chart.reworks !== timeline.reworks || this.chart.knownTo !== knownTo)
            this.chart = { reworks: timeline.reworks, knownTo, samples: timeline.chartSamples(knownTo) };
        return this.chart.samples;
    }
    // The time up to which the flight is known ahead.
    workedTo() { return this.run.timeOf(this.timeline.knownTo()); }
}
