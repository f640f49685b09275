// The page's flight, live: a gauge freshly loaded and installed, fed from a
// flight profile as time passes (at 1x, 10x or 60x), or from values the pilot
// sets by hand while the flight is paused. Every update the flight makes is
// logged in the desk host's log form and kept for the chart; while paused,
// the panel goes on updating with the values of the moment, unlogged. No
// browser is needed: the page draws what this holds.

import {endTime, sampleFlight, startTime} from "./flight_profile.js";
import {FlightRun, kInstallWord, kUpdateRate} from "./flight_run.js";
import {LoadedGauge} from "./gauge_module.js";
import {PanelHost} from "./panel_host.js";
import {kFailureElectrical, Token} from "./records.js";
import {kLogHeader, logRow, modeOfReadout} from "./update_report.js";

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
    }

    onUpdate(listener) { this.listeners.add(listener); }

    // A new flight: a fresh load of the module, the gauge installed at the profile's start.
    load(profile) {
        this.profile = profile;
        this.restart();
        this.playing = true;
    }

    restart() {
        this.gauge = new LoadedGauge(this.compiled);
        this.host = new PanelHost(this.gauge, { rasteriser: this.rasteriser });
        for (const [id, bitmap] of this.bitmaps) this.host.addBitmapResource(id, bitmap);
        this.run = new FlightRun(this.host, this.profile);
        this.run.start();
        this.rows = [];
        this.samples = [];
        this.clock = startTime(this.profile);  // flight time reached, seconds
        this.idle = 0;                         // real seconds since the last update while paused
        this.manual = new Map();               // token -> value set by hand while paused
        this.manualFailure = null;
        this.lastReport = null;
    }

    start() { return startTime(this.profile); }
    end() { return endTime(this.profile); }
    finished() { return this.run.done(); }

    play() {
        if (this.finished()) this.restart();
        this.manual.clear();
        this.manualFailure = null;
        this.playing = true;
    }

    pause() { this.playing = false; }

    setSpeed(speed) {
        if (!kSpeeds.includes(speed)) throw new RangeError(`speed ${speed}`);
        this.speed = speed;
    }

    // Moves the flight to time t: a fresh load flown from the start to the update at or before t.
    seek(t) {
        const wasPlaying = this.playing;
        this.restart();
        const target = Math.min(this.run.count - 1, Math.max(0, Math.floor((t - this.start()) * kUpdateRate + 1e-9)));
        while (this.run.next <= target) this.record(this.run.step());
        this.clock = this.run.timeOf(target);
        this.playing = wasPlaying;
    }

    // Runs the updates that `seconds` of real time bring; returns how many ran.
    advance(seconds) {
        let ran = 0;
        if (this.playing && !this.finished()) {
            this.clock = Math.min(this.clock + seconds * this.speed, this.end() + 1);
            while (!this.finished() && ran < kMostUpdatesPerAdvance &&
                   this.run.timeOf(this.run.next) <= this.clock + 1e-9) {
                this.record(this.run.step());
                ++ran;
            }
            if (ran >= kMostUpdatesPerAdvance) this.clock = this.lastReport.time;
            if (this.finished()) this.playing = false;
            return ran;
        }
        this.idle += seconds;
        const due = Math.floor(this.idle * kUpdateRate);
        this.idle -= due / kUpdateRate;
        if (due > 0) {
            this.applyHeldValues();
            this.host.panelUpdate();
            this.notify(null);
            ran = 1;
        }
        return ran;
    }

    // The flight's time now, seconds.
    now() { return Math.min(this.clock, this.end()); }

    record(report) {
        this.lastReport = report;
        this.rows.push(logRow(report));
        const speedToken = report.colour === 0x00f54b ? Token.alternateSpeed : Token.primarySpeed;
        this.samples.push({
            time: report.time,
            flow: this.host.totalFlow(),
            speed: this.host.variable(speedToken),
            mode: modeOfReadout(report.readout),
            shown: report.textShown,
            colour: report.colour,
        });
        this.notify(report);
    }

    notify(report) {
        for (const listener of this.listeners) listener(report);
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
        if (token === Token.engineCount) {
            this.host.stop();
            this.host.start(kInstallWord);
        }
    }

    setElectricalFailure(active) {
        this.pause();
        this.manualFailure = active;
        this.applyHeldValues();
    }

    // The value the gauge is given for a token now.
    value(token) { return this.host.variable(token); }
    electricalFailure() { return this.host.activeFailures.has(kFailureElectrical); }

    // A click on the gauge at (x, y) in gauge pixels, through the module's click list.
    click(eventWord, x, y) { return this.host.click(eventWord, x, y); }

    logText() { return kLogHeader + this.rows.join(""); }
}
