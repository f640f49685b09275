// Any update of a flight reached without flying the flight from its start.
//
// The gauge keeps no history beyond its mode and speed source, which only
// clicks change. So the gauge at update T is the gauge just after the last
// update with clicks at or before T (a keyframe, kept: one per such update),
// then a few updates of the flight flown on it, in time order, each on the
// flight's data at its own time. Those few are the ones whose traces a
// straight flight leaves and an update at T alone would not:
//   - the last update before T that shows a number, not a dash text: a
//     number's path leaves more words on the gauge's stack below where later
//     calls reach, and in range mode only a number reads the fuel aboard into
//     the gauge's variable records;
//   - while the electrical failure hides the text at T: the last update
//     before with the text shown (the host keeps the text it last drew), and
//     the first one after it whose text is not the one drawn (it clears the
//     mark that the text on screen is current, and nothing sets it again
//     while hidden).
// Between keyframes nothing else changes, so what is flown stays a handful of
// updates at any length; the proof is a test that compares the gauge's whole
// memory and the host's state with a straight flight at random moments.

import {GaugeHost} from "../host/gauge_host.js";
import {ModuleFile} from "../host/gauge_module.js";
import {baseImage, comparingBytes, restoreSnapshot, snapshotBytes, takeSnapshot} from "../host/gauge_snapshot.js";
import {kImageOnScreen, Token} from "../host/records.js";

import {sampleFlight, startTime} from "./flight_profile.js";
import {FlightRun, kTimeSlack, updateTime} from "./flight_run.js";
import {modeOfReadout} from "./update_report.js";

const kGreen = 0x00f54b;
// Below this speed, in knots, the per-mile readouts show their dash texts;
// range shows its dash text at no speed above zero.
const kMinimumQuotientSpeed = 25;
// Keyframes whose whole state is kept: the others are flown again from the last one kept, a few updates each.
const kSnapshotKeyframes = 16;

// The readout path the gauge takes at a speed, in a mode: true for a dash text.
export function showsDash(mode, speed) {
    if (mode === "Range") return !(speed > 0);
    if (mode === "FuelPerMile" || mode === "CostPerMile") return !(speed >= kMinimumQuotientSpeed);
    return false;
}

export class FlightSeek {
    // clicks: every click of the flight in time order, as FlightRun delivers them.
    constructor({ compiled, bitmaps, profile, clicks }) {
        this.profile = profile;
        this.host = new GaugeHost(new ModuleFile(compiled), { pictures: false });
        for (const [id, bitmap] of bitmaps) this.host.addBitmapResource(id, bitmap);
        this.run = new FlightRun(this.host, profile);
        this.run.start();
        this.base = baseImage(this.host.gauge);
        this.beforeFirst = takeSnapshot(this.host, this.base);
        this.count = this.run.count;
        this.start = startTime(profile);
        this.failures = profile.electricalFailure;
        this.standsAt = -1;  // the keyframe this seek's own gauge stands at, if it does: no restore needed
        this.setClicks(clicks);
    }

    // The flight's clicks changed from update `from` on: keyframes there and later are made again.
    setClicks(clicks, from = 0) {
        this.run.clicks = clicks;
        const updates = new Set([0]);
        for (const c of clicks) {
            const update = this.updateOfClick(c.time);
            if (update < this.count) updates.add(update);
        }
        this.keyUpdates = [...updates].sort((a, b) => a - b);
        const kept = (this.keyframes ?? []).filter((k) => k.update < from);
        this.keyframes = kept.filter((k, i) => this.keyUpdates[i] === k.update);
        if (this.standsAt >= this.keyframes.length) this.standsAt = -1;
    }

    // The update a click at time t is delivered before: the first at or after it.
    updateOfClick(t) {
        let u = Math.max(0, Math.ceil((t - this.start) * this.run.rate));
        while (u > 0 && this.timeOf(u - 1) + kTimeSlack >= t) --u;
        while (this.timeOf(u) + kTimeSlack < t) ++u;
        return u;
    }

    timeOf(update) { return updateTime(this.profile, update, this.run.rate); }

    // The index of the keyframe at or before update `target`.
    keyframeIndex(target) {
        let low = 0;
        let high = this.keyUpdates.length - 1;
        while (low < high) {
            const middle = (low + high + 1) >>> 1;
            if (this.keyUpdates[middle] <= target)
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    }

    // Keyframe i, {update, report, mode, speedToken, leadIn, snapshot}, made
    // from the one before if not known yet: leadIn the updates flown after
    // that one before this one's, snapshot the gauge's state on every
    // kSnapshotKeyframes-th (else null: it is flown again from the last one kept).
    keyframe(i) {
        while (this.keyframes.length <= i) {
            const j = this.keyframes.length;
            const update = this.keyUpdates[j];
            let leadIn = [];
            if (j === 0) {
                restoreSnapshot(this.host, this.beforeFirst, this.base);
            } else {
                leadIn = this.witnesses(this.keyframes[j - 1], update - 1);  // may fly this seek's gauge: first
                this.reach(this.run, j - 1);
                for (const u of leadIn) this.fly(this.run, u);
            }
            const report = this.fly(this.run, update);
            this.keyframes.push({
                update,
                report,
                mode: modeOfReadout(report.readout),
                speedToken: report.colour === kGreen ? Token.alternateSpeed : Token.primarySpeed,
                leadIn,
                snapshot: j % kSnapshotKeyframes === 0 ? takeSnapshot(this.host, this.base) : null,
            });
            this.standsAt = j;  // the next keyframe is made on from here
        }
        return this.keyframes[i];
    }

    fly(run, update) {
        run.placeAt(update);
        return run.step();
    }

    // Puts run's host at keyframe j (made): the last snapshot at or before it
    // restored, and the keyframes after it flown again, unless this seek's own
    // gauge stands on the way there already.
    reach(run, j) {
        const kept = j - (j % kSnapshotKeyframes);
        let at = kept;
        if (run.host === this.host && this.standsAt >= kept && this.standsAt <= j) {
            at = this.standsAt;
        } else {
            restoreSnapshot(run.host, this.keyframes[kept].snapshot, this.base);
        }
        for (let i = at + 1; i <= j; ++i) {
            for (const u of this.keyframes[i].leadIn) this.fly(run, u);
            this.fly(run, this.keyframes[i].update);
        }
        if (run.host === this.host) this.standsAt = j;
    }

    // Flies each of `updates` (in time order) alone on its keyframe's mode and
    // speed source, on this seek's own gauge; visit(report, host) after each.
    // The readouts, colours, darkness and flows are the flight's; what the
    // gauge's memory keeps besides is not, so its gauge stands nowhere after.
    flyEach(updates, visit) {
        if (updates.length === 0) return;
        const last = this.keyframeIndex(updates[updates.length - 1]);
        this.keyframe(last);
        this.reach(this.run, 0);
        let at = 0;
        for (const u of updates) {
            for (const k = this.keyframeIndex(u); at < k;) {
                const next = this.keyframes[++at];
                for (const w of next.leadIn) this.fly(this.run, w);
                this.fly(this.run, next.update);
            }
            visit(u === this.keyframes[at].update ? this.keyframes[at].report : this.fly(this.run, u), this.host);
            this.standsAt = -1;
        }
    }

    // Bytes of typed arrays this seek holds: its keyframes' snapshots, its base, its gauge's memory and the
    // module that compares images with the base.
    bytesHeld() {
        const snapshots = this.keyframes.reduce((n, k) => n + (k.snapshot === null ? 0 : snapshotBytes(k.snapshot)), 0);
        return snapshots + snapshotBytes(this.beforeFirst) + this.base.byteLength +
            this.host.gauge.memory.buffer.byteLength + comparingBytes(this.base);
    }

    // Puts run's host (over the same compiled module) as a straight flight
    // leaves it after update `target`; returns the update's report.
    place(run, target) {
        const k = this.keyframeIndex(target);
        const keyframe = this.keyframe(k);
        const witnesses = this.witnesses(keyframe, target);  // may fly this seek's own gauge: first
        this.reach(run, k);
        let report = keyframe.report;
        for (const update of witnesses) report = this.fly(run, update);
        if (run.host === this.host && witnesses.length !== 0) this.standsAt = -1;
        run.placeAt(target + 1);
        return report;
    }

    // The updates after the keyframe to fly, in order, to stand at `target`.
    witnesses(keyframe, target) {
        const after = keyframe.update;
        if (target <= after) return [];
        const picked = new Set([target]);
        const speed = this.profile.tokens.lastIndexOf(keyframe.speedToken);
        const number = this.lastWhere(
            after, target, (row) => showsDash(keyframe.mode, this.valueAt(row, speed)),
            (u) => showsDash(keyframe.mode, this.sampleAt(u, speed)), false);
        if (number > after) picked.add(number);
        if (this.failedAt(target)) {
            const shown = this.lastWhere(after, target, (row) => this.failures[row] !== 0, null, false);
            if (shown > after) picked.add(shown);
            const cleared = this.firstTextChange(keyframe, Math.max(shown, after), target);
            if (cleared > after) picked.add(cleared);
        }
        return [...picked].sort((a, b) => a - b);
    }

    // Whether the electrical failure is active at update u.
    failedAt(u) { return this.failures.length !== 0 && this.failures[this.rowAt(this.timeOf(u))] !== 0; }

    // The last row at or before time t (the first row for a time before it).
    rowAt(t) {
        const times = this.profile.times;
        let low = 0;
        let high = times.length - 1;
        while (low < high) {
            const middle = (low + high + 1) >>> 1;
            if (times[middle] <= t)
                low = middle;
            else
                high = middle - 1;
        }
        return low;
    }

    // Column `column`'s value in a row, 0 for a token the profile has no column for.
    valueAt(row, column) { return column < 0 ? 0 : this.profile.values[row * this.profile.tokens.length + column]; }
    sampleAt(u, column) { return column < 0 ? 0 : sampleFlight(this.profile, this.timeOf(u)).values[column]; }

    // The first update at or after time t.
    firstUpdateFrom(t) {
        let u = Math.max(0, Math.ceil((t - this.start) * this.run.rate));
        while (u > 0 && this.timeOf(u - 1) >= t) --u;
        while (this.timeOf(u) < t) ++u;
        return u;
    }

    firstUpdateAfter(t) {
        const u = this.firstUpdateFrom(t);
        return this.timeOf(u) === t ? u + 1 : u;
    }

    // The last update in (after, last] where `test` is `wanted`, or `after`
    // if none. The flight between two rows moves from the one's values to
    // the other's, so where a row and the next agree (rowTest) the whole
    // stretch does and is passed at once; where they differ the one change
    // between them is found by halving with updateTest (null: the test holds
    // for a row's whole stretch, as the failure does).
    lastWhere(after, last, rowTest, updateTest, wanted) {
        const rows = this.profile.times.length;
        for (let u = last; u > after;) {
            const row = this.rowAt(this.timeOf(u));
            const first = Math.max(after + 1, row === 0 ? 0 : this.firstUpdateFrom(this.profile.times[row]));
            const here = rowTest(row);
            const there = row + 1 < rows && updateTest !== null ? rowTest(row + 1) : here;
            if (here === there) {
                if (here === wanted) return u;
            } else {
                const test = (v) => updateTest(v) === wanted;
                if (test(u)) return u;
                // test(first - 1) is taken to hold nowhere below: find the last v in [first, u) where it holds.
                let low = first - 1;
                let high = u;
                while (high - low > 1) {
                    const middle = Math.floor((low + high) / 2);
                    if (test(middle))
                        low = middle;
                    else
                        high = middle;
                }
                if (low >= first) return low;
            }
            u = first - 1;
        }
        return after;
    }

    // The first update in (from, last], the text hidden all along, whose text
    // is not the one drawn, or `from` if none: flown on this seek's own gauge.
    // Between two rows of the same values the text stays as it is.
    firstTextChange(keyframe, from, last) {
        this.place(this.run, from);
        this.standsAt = -1;
        const text = this.host.text;
        for (let u = from + 1; u <= last;) {
            this.run.placeAt(u);
            this.run.step();
            if ((this.host.imageFlags(text) & kImageOnScreen) === 0) return u;
            const row = this.rowAt(this.timeOf(u));
            u = this.sameValuesAfter(row) ? Math.max(u + 1, this.firstUpdateAfter(this.profile.times[row + 1])) : u + 1;
        }
        return from;
    }

    // Whether the flight holds still from `row` up to the next row, that one included.
    sameValuesAfter(row) {
        const width = this.profile.tokens.length;
        if (row + 1 >= this.profile.times.length) return false;
        for (let i = 0; i < width; ++i)
            if (!Object.is(this.profile.values[row * width + i], this.profile.values[(row + 1) * width + i]))
                return false;
        return true;
    }
}
