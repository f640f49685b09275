// The flight as a whole, as the player sees it: its clicks, the pilot's
// among the profile's, kept at their flight time as gaugehost's --click
// option would give them; any update of it reached through a FlightSeek;
// its chart at the chart's own resolution; and its log, flown from the start
// in pieces when it is asked for. Nothing is kept for each update, so that a
// flight of any length costs what its clicks cost.

import {GaugeHost} from "../host/gauge_host.js";
import {ModuleFile} from "../host/gauge_module.js";
import {kLeftClick, Token} from "../host/records.js";

import {clickTimeAt, FlightRun, sortedClicks, updateCount} from "./flight_run.js";
import {FlightSeek} from "./flight_seek.js";
import {kLogHeader, logRow, modeOfReadout} from "./update_report.js";

const kGreen = 0x00f54b;
export const kChartPoints = 2000;  // points a chart line needs at most
export const kRowsAPiece = 2048;   // rows of the log made at a time: a few milliseconds' work

export class FlightTimeline {
    // bitmaps: Map of resource id to RGBA picture. Nothing is drawn: the player draws.
    constructor({ compiled, bitmaps, profile }) {
        this.compiled = compiled;
        this.bitmaps = bitmaps;
        this.profile = profile;
        this.count = updateCount(profile);
        this.userClicks = [];  // {time, eventWord, x, y, update}, in the order they were made
        this.clicks = sortedClicks(profile);
        this.seek = new FlightSeek({ compiled, bitmaps, profile, clicks: this.clicks });
        this.reworks = 0;  // times the flight changed: a log or chart begun before is begun again
    }

    // Puts run's host as the flight leaves it after update `target`; returns the update's report.
    place(run, target) {
        run.clicks = this.clicks;
        return this.seek.place(run, target);
    }

    // A click of the pilot's, made just before update `update`; returns it.
    addClick(eventWord, x, y, update) {
        const click = { time: clickTimeAt(this.profile, update), eventWord, x, y, update };
        this.userClicks.push(click);
        this.changed(update);
        return click;
    }

    // Forgets every recorded click; returns whether there were any.
    clearClicks() {
        if (this.userClicks.length === 0) return false;
        const first = Math.min(...this.userClicks.map((c) => c.update));
        this.userClicks = [];
        this.changed(first);
        return true;
    }

    changed(from) {
        this.clicks = sortedClicks(this.profile, this.userClicks);
        this.seek.setClicks(this.clicks, from);
        ++this.reworks;
    }

    // The log of updates 0 to `last`, in the desk host's form.
    logText(last) { return [...this.logPieces(last)].join(""); }

    // The same log in pieces of kRowsAPiece rows, the header in the first:
    // flown from the start on a gauge of its own, nothing kept between pieces
    // but the gauge.
    * logPieces(last) {
        const host = new GaugeHost(new ModuleFile(this.compiled), { pictures: false });
        for (const [id, bitmap] of this.bitmaps) host.addBitmapResource(id, bitmap);
        const run = new FlightRun(host, this.profile);
        run.clicks = this.clicks;
        run.start();
        let rows = [kLogHeader];
        while (run.next <= Math.min(last, this.count - 1)) {
            rows.push(logRow(run.step()));
            if (rows.length >= kRowsAPiece) {
                yield rows.join("");
                rows = [];
            }
        }
        if (rows.length !== 0) yield rows.join("");
    }

    // Makes keyframes for about `milliseconds`; returns whether every one is made.
    keyframesFor(milliseconds) {
        const until = performance.now() + milliseconds;
        const seek = this.seek;
        while (seek.keyframes.length < seek.keyUpdates.length && performance.now() < until)
            seek.keyframe(Math.min(seek.keyUpdates.length - 1, seek.keyframes.length + 63));
        return seek.keyframes.length === seek.keyUpdates.length;
    }

    // The last update whose keyframe is made: the chart shows the flight up to there.
    knownTo() {
        const seek = this.seek;
        seek.keyframe(0);  // the first, a single update, always
        return seek.keyframes.length < seek.keyUpdates.length ? seek.keyUpdates[seek.keyframes.length] - 1 :
                                                                this.count - 1;
    }

    // The updates the chart shows: about kChartPoints of them evenly, the
    // last, and those where the look can change: each update with clicks and
    // the failure's first and last updates either way; none past `last`.
    chartUpdates(last = this.count - 1) {
        const stride = Math.max(1, Math.ceil(this.count / kChartPoints));
        const updates = new Set([last]);
        for (let u = 0; u <= last; u += stride) updates.add(u);
        for (const u of this.seek.keyUpdates)
            if (u <= last) updates.add(u);
        const { times, electricalFailure } = this.profile;
        for (let row = 1; row < electricalFailure.length; ++row) {
            if (electricalFailure[row] === electricalFailure[row - 1]) continue;
            const first = this.seek.firstUpdateFrom(times[row]);
            if (first <= last) updates.add(first);
            if (first - 1 >= 0 && first - 1 <= last) updates.add(first - 1);
        }
        return [...updates].sort((a, b) => a - b);
    }

    // The chart's points, {time, flow, speed, mode, shown, colour}: each
    // update of chartUpdates() flown alone on its keyframe's mode and speed
    // source, which with the flight's data at it are all its readout and flow
    // depend on.
    chartSamples(last = this.count - 1) {
        const words = new DataView(new ArrayBuffer(8));
        const samples = [];
        this.seek.flyEach(this.chartUpdates(last), (report, host) => {
            words.setUint32(0, report.totalFlowWords.low, true);
            words.setUint32(4, report.totalFlowWords.high, true);
            samples.push({
                time: report.time,
                flow: words.getFloat64(0, true),
                speed: host.variable(report.colour === kGreen ? Token.alternateSpeed : Token.primarySpeed),
                mode: modeOfReadout(report.readout),
                shown: report.textShown,
                colour: report.colour,
            });
        });
        return samples;
    }

    // The pilot's clicks as gaugehost's arguments, in the order they were made
    // (gaugehost keeps that order among clicks at the same time).
    clickArguments() {
        return this.userClicks.flatMap(
            (c) => ["--click", `${String(c.time)}:${c.eventWord === kLeftClick ? "left" : "right"}@${c.x},${c.y}`]);
    }
}
