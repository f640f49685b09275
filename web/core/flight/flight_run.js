// Flies a panel through a flight profile as the desk host does: the host
// variables and the failure sampled at the panel's update rate, the clicks
// delivered at their times, one panel update (update, generate, draw) per
// sample. The schedule is computed by update index, so the page's player and
// a headless run give the same updates at the same times.

import {kFailureElectrical} from "../host/records.js";

import {endTime, sampleFlight, startTime} from "./flight_profile.js";

// What the host passes to gaugeInstall: the gauge's place on the panel.
export const kInstallWord = 1;
export const kUpdateRate = 18;  // panel updates per second
// Times are compared with this much slack, so that a click at 2.5 s falls on the update meant to be at 2.5 s.
export const kTimeSlack = 1e-9;

// The updates from the profile's first time to its last, both included.
export function updateCount(profile, rate = kUpdateRate) {
    return Math.floor((endTime(profile) - startTime(profile)) * rate + kTimeSlack) + 1;
}

export function updateTime(profile, update, rate = kUpdateRate) { return startTime(profile) + update / rate; }

// The profile's clicks in time order, each with its event word, at the
// middle of the gauge; `count` the same click made that many times over.
export function sortedClicks(profile, extra = []) {
    const clicks = [
        ...extra, ...profile.clicks.map((c) => ({
                                            time: c.time,
                                            eventWord: c.eventWord,
                                            x: -1,
                                            y: -1,
                                            count: c.count ?? 1,
                                        }))
    ];
    return clicks.map((c, i) => [c, i]).sort((a, b) => a[0].time - b[0].time || a[1] - b[1]).map(([c]) => c);
}

// The time a click made just before update `update` is given: the update's
// own time, or a profile click's delivered at that update if earlier, so that
// sorted by time it still comes before the profile's clicks of that update,
// as it came on the panel.
export function clickTimeAt(profile, update, rate = kUpdateRate) {
    const t = updateTime(profile, update, rate);
    const after = update > 0 ? updateTime(profile, update - 1, rate) + kTimeSlack : -Infinity;
    const first = profile.clicks.find((c) => c.time > after);
    return first !== undefined && first.time < t ? first.time : t;
}

export function applySample(host, profile, sample) {
    const tokens = profile.tokens;
    for (let i = 0; i < tokens.length; ++i) host.setVariable(tokens[i], sample.values[i]);
    host.setFailure(kFailureElectrical, sample.electricalFailure);
}

// A run of a profile, one update at a time: the player steps it as time
// passes, a headless run steps it to the end.
export class FlightRun {
    // extraClicks: clicks of the pilot's, {time, eventWord, x, y}, as gaugehost's --click options.
    constructor(host, profile, { rate = kUpdateRate, extraClicks = [] } = {}) {
        this.host = host;
        this.profile = profile;
        this.rate = rate;
        this.clicks = sortedClicks(profile, extraClicks);
        this.count = updateCount(profile, rate);
        this.next = 0;
        this.nextClick = 0;
        this.sampled = new Array(profile.tokens.length).fill(0);  // each update's sample, taken into it
        this.rowAfter = -1;  // the profile's row after the last sample's time, where the next is looked for first
    }

    // The run as it stands before update `next`, the gauge's state being put
    // back by the caller: the clicks due up to the update before are behind it.
    placeAt(next) {
        this.next = next;
        const delivered = next > 0 ? this.timeOf(next - 1) + kTimeSlack : -Infinity;
        // The clicks are in time order: the first one not yet delivered, found by halving, so that a
        // place costs the same however many clicks the flight holds.
        let low = 0;
        let high = this.clicks.length;
        while (low < high) {
            const middle = (low + high) >>> 1;
            if (this.clicks[middle].time <= delivered)
                low = middle + 1;
            else
                high = middle;
        }
        this.nextClick = low;
    }

    // Sets the variables at the start and starts the gauge.
    start() {
        applySample(this.host, this.profile, sampleFlight(this.profile, startTime(this.profile)));
        this.host.start(kInstallWord);
    }

    done() { return this.next >= this.count; }
    timeOf(update) { return updateTime(this.profile, update, this.rate); }

    // The next update; returns its report {time, readout, colour, totalFlowWords, textShown, clicks, update}.
    step() {
        const t = this.timeOf(this.next);
        const sample = sampleFlight(this.profile, t, this.sampled, this.rowAfter);
        this.rowAfter = sample.after;
        applySample(this.host, this.profile, sample);
        // Clicks come between panel updates; the next update shows their effect.
        const clicks = [];
        for (; this.nextClick < this.clicks.length && this.clicks[this.nextClick].time <= t + kTimeSlack;
             ++this.nextClick) {
            const c = this.clicks[this.nextClick];
            const x = c.x >= 0 ? c.x : Math.trunc(this.host.surface.width / 2);
            const y = c.y >= 0 ? c.y : Math.trunc(this.host.surface.height / 2);
            for (let made = 0; made < (c.count ?? 1); ++made) this.host.click(c.eventWord, x, y);
            clicks.push({ eventWord: c.eventWord, count: c.count ?? 1 });
        }
        this.host.panelUpdate();
        const report = {
            update: this.next,
            time: t,
            readout: this.host.readout(),
            colour: this.host.textColour(),
            totalFlowWords: this.host.totalFlowWords,
            textShown: this.host.textShown(),
            clicks,
        };
        ++this.next;
        return report;
    }
}

// Runs the gauge's whole life on `host`: start, every update, stop. Calls sink(report) after each update.
export function flyProfile(host, profile, sink, options = {}) {
    const run = new FlightRun(host, profile, options);
    run.start();
    while (!run.done()) sink(run.step());
    host.stop();
}
