// A flight worked out ahead of the player, on a gauge of its own: every
// update's report (the log and the chart read them) and, every
// kSnapshotEvery updates, a snapshot of the gauge's whole state, so that the
// player reaches any time by a restore and a short replay. The pilot's clicks
// are part of the flight: each is kept at its flight time, as gaugehost's
// --click option would give it, and what came after it is worked out again.

import {clickTimeAt, FlightRun, sortedClicks} from "./flight_run.js";
import {GaugeHost} from "./gauge_host.js";
import {ModuleFile} from "./gauge_module.js";
import {baseImage, comparingBytes, restoreSnapshot, snapshotBytes, takeSnapshot} from "./gauge_snapshot.js";
import {kLeftClick, Token} from "./records.js";
import {kLogHeader, logRow, modeOfReadout} from "./update_report.js";

export const kSnapshotEvery = 512;  // updates: a seek replays at most this many
const kGreen = 0x00f54b;
const kChartPoints = 2000;  // points a chart line needs at most

export class FlightTimeline {
    // bitmaps: Map of resource id to RGBA picture. Nothing is drawn: the player draws.
    constructor({ compiled, bitmaps, profile }) {
        this.profile = profile;
        this.host = new GaugeHost(new ModuleFile(compiled), { pictures: false });
        for (const [id, bitmap] of bitmaps) this.host.addBitmapResource(id, bitmap);
        this.userClicks = [];  // {time, eventWord, x, y, update}, in the order they were made
        this.run = new FlightRun(this.host, profile);
        this.run.start();
        this.base = baseImage(this.host.gauge);
        this.count = this.run.count;
        // A column per field of the updates' reports; rows [0, frontier) are known.
        this.readoutOf = new Uint32Array(this.count);
        this.colourOf = new Uint32Array(this.count);
        this.shownOf = new Uint8Array(this.count);
        this.flowWordsOf = new Uint32Array(this.count * 2);
        this.speedOf = new Float64Array(this.count);
        this.readouts = [];                                     // the distinct readouts, by id
        this.readoutModes = [];                                 // the mode each shows, by id
        this.readoutIds = new Map();                            // readout -> id
        this.snapshots = [takeSnapshot(this.host, this.base)];  // snapshots[j]: before update j * kSnapshotEvery
        this.frontier = 0;
        this.reworks = 0;  // times part of what was worked out was forgotten
        // The updates known whose mode, colour or darkness differs from the one before (update 0 among them),
        // in order: the chart marks every one of them.
        this.turns = [];
    }

    complete() { return this.frontier >= this.count; }
    // Every click as the player delivers them: the pilot's with the profile's, in time order.
    get clicks() { return this.run.clicks; }

    // Works out the updates up to `update`, included.
    extendTo(update) {
        const last = Math.min(update, this.count - 1);
        while (this.frontier <= last) this.stepOnce();
    }

    // Works out updates for about `milliseconds`; returns whether any are left.
    extendFor(milliseconds) {
        const until = performance.now() + milliseconds;
        while (!this.complete() && performance.now() < until) {
            for (let i = 0; i < 256 && !this.complete(); ++i) this.stepOnce();
        }
        return !this.complete();
    }

    stepOnce() {
        const report = this.run.step();
        const i = report.update;
        let id = this.readoutIds.get(report.readout);
        if (id === undefined) {
            id = this.readouts.length;
            this.readouts.push(report.readout);
            this.readoutModes.push(modeOfReadout(report.readout));
            this.readoutIds.set(report.readout, id);
        }
        this.readoutOf[i] = id;
        this.colourOf[i] = report.colour;
        this.shownOf[i] = report.textShown ? 1 : 0;
        this.flowWordsOf[2 * i] = report.totalFlowWords.low;
        this.flowWordsOf[2 * i + 1] = report.totalFlowWords.high;
        this.speedOf[i] = this.host.variable(report.colour === kGreen ? Token.alternateSpeed : Token.primarySpeed);
        if (i === 0 || !this.sameLook(i)) this.turns.push(i);
        this.frontier = i + 1;
        if (this.frontier % kSnapshotEvery === 0 && !this.complete())
            this.snapshots[this.frontier / kSnapshotEvery] = takeSnapshot(this.host, this.base);
    }

    // The latest snapshot before update `next` that is known: {next, snapshot}.
    snapshotBefore(next) {
        const j = Math.min(Math.floor(next / kSnapshotEvery), this.snapshots.length - 1);
        return { next: j * kSnapshotEvery, snapshot: this.snapshots[j] };
    }

    // A click of the pilot's, made just before update `update`; returns it.
    addClick(eventWord, x, y, update) {
        const click = { time: clickTimeAt(this.profile, update, this.run.rate), eventWord, x, y, update };
        this.userClicks.push(click);
        this.run.clicks = sortedClicks(this.profile, this.userClicks);
        this.forgetFrom(update);
        return click;
    }

    // Forgets every recorded click; returns whether there were any.
    clearClicks() {
        if (this.userClicks.length === 0) return false;
        const first = Math.min(...this.userClicks.map((c) => c.update));
        this.userClicks = [];
        this.run.clicks = sortedClicks(this.profile);
        this.forgetFrom(first);
        return true;
    }

    // What was worked out from update `update` on no longer holds: the gauge
    // goes back to the last snapshot at or before it.
    forgetFrom(update) {
        if (update >= this.frontier) {
            this.run.placeAt(this.frontier);
            return;
        }
        ++this.reworks;
        const j = Math.floor(update / kSnapshotEvery);
        this.snapshots.length = j + 1;
        restoreSnapshot(this.host, this.snapshots[j], this.base);
        this.frontier = j * kSnapshotEvery;
        while (this.turns.length !== 0 && this.turns[this.turns.length - 1] >= this.frontier) this.turns.pop();
        this.run.placeAt(this.frontier);
    }

    // Update i's report, as FlightRun.step gave it.
    report(i) {
        return {
            update: i,
            time: this.run.timeOf(i),
            readout: this.readouts[this.readoutOf[i]],
            colour: this.colourOf[i],
            totalFlowWords: { low: this.flowWordsOf[2 * i], high: this.flowWordsOf[2 * i + 1] },
            textShown: this.shownOf[i] === 1,
        };
    }

    // The log of updates 0 to `last`, in the desk host's form.
    logText(last) { return this.logPiece(0, last); }

    // The same log in pieces: its header, then rows `from` to `to`, both included, a piece at a time.
    logPiece(from, to) {
        const rows = from === 0 ? [kLogHeader] : [];
        for (let i = from; i <= Math.min(to, this.frontier - 1); ++i) rows.push(logRow(this.report(i)));
        return rows.join("");
    }

    // Whether update i (from 1) shows in the mode, colour and darkness of the one before.
    sameLook(i) {
        return this.readoutModes[this.readoutOf[i]] === this.readoutModes[this.readoutOf[i - 1]] &&
            this.colourOf[i] === this.colourOf[i - 1] && this.shownOf[i] === this.shownOf[i - 1];
    }

    // The chart's points up to update `last`: about kChartPoints of them, the
    // last one, and every update whose mode, colour or darkness differs from
    // the one before. The strided points and the turns are merged in order,
    // so that a long flight costs no more than a short one.
    chartSamples(last) {
        const end = Math.min(last, this.frontier - 1);
        const stride = Math.max(1, Math.ceil((end + 1) / kChartPoints));
        const samples = [];
        const words = new DataView(new ArrayBuffer(8));
        const sample = (i) => {
            words.setUint32(0, this.flowWordsOf[2 * i], true);
            words.setUint32(4, this.flowWordsOf[2 * i + 1], true);
            samples.push({
                time: this.run.timeOf(i),
                flow: words.getFloat64(0, true),
                speed: this.speedOf[i],
                mode: this.readoutModes[this.readoutOf[i]],
                shown: this.shownOf[i] === 1,
                colour: this.colourOf[i],
            });
        };
        let turn = 0;
        for (let strided = 0; end >= 0;) {
            const nextTurn = turn < this.turns.length ? this.turns[turn] : Infinity;
            const i = Math.min(nextTurn, strided, end);
            sample(i);
            if (i === end) break;
            if (nextTurn === i) ++turn;
            if (strided === i) strided += stride;
        }
        return samples;
    }

    // Bytes of typed arrays the timeline holds: its columns, its snapshots, its gauge's memory and the module
    // that compares it with the base.
    bytesHeld() {
        const columns = [this.readoutOf, this.colourOf, this.shownOf, this.flowWordsOf, this.speedOf].reduce(
            (n, c) => n + c.byteLength, 0);
        const snapshots = this.snapshots.reduce((n, s) => n + snapshotBytes(s), 0);
        return columns + snapshots + this.base.byteLength + this.host.gauge.memory.buffer.byteLength +
            comparingBytes(this.base);
    }

    // The pilot's clicks as gaugehost's arguments, in the order they were made
    // (gaugehost keeps that order among clicks at the same time).
    clickArguments() {
        return this.userClicks.flatMap(
            (c) => ["--click", `${String(c.time)}:${c.eventWord === kLeftClick ? "left" : "right"}@${c.x},${c.y}`]);
    }
}
