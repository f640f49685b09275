// A click made while a seek waits for the flight to be worked out belongs to
// the time shown, the seek's target: it is kept there, so the saved log is
// gaugehost's with that --click, and the gauge shows it once the seek lands.
import assert from "node:assert/strict";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight_profile.js";
import {clickTimeAt} from "../../../web/core/flight_run.js";
import {LiveFlight} from "../../../web/core/live_flight.js";
import {kLeftClick, kRightClick} from "../../../web/core/records.js";
import {sixHourProfile} from "../six_hour_profile.mjs";

import {bezel, compiled, gaugehostLog} from "./support.mjs";

const text = sixHourProfile();
const profile = parseFlightProfile(text, "six-hours.csv");

function landed(flight) {
    let slices = 0;
    while (flight.awaitedSeek !== null) {
        flight.workAhead(20);
        ++slices;
    }
    return slices;
}

test("clicks while a seek waits are kept at its target, and a seek asked after them keeps them there", () => {
    const flight = new LiveFlight({ compiled, bitmaps: new Map([[4096, bezel]]) });
    flight.load(profile);
    flight.pause();
    assert.equal(flight.requestSeek(3 * 3600), false, "three hours on is not worked out yet");
    assert.equal(flight.shownTime(), 3 * 3600);
    const readout = flight.host.readout();
    assert.equal(flight.click(kLeftClick, 76, 29), true);
    assert.equal(flight.host.readout(), readout, "nothing shows before the seek lands");
    assert.ok(landed(flight) > 1, "the work is done in slices");
    assert.notEqual(flight.host.readout(), readout, "the click shows once it lands");
    const target = flight.updateAt(3 * 3600);
    assert.deepEqual(flight.recordedClicks().map((c) => c.time), [clickTimeAt(profile, target + 1)]);

    // Held for a seek that another replaces: kept at the first one's target.
    assert.equal(flight.requestSeek(5 * 3600), false);
    flight.click(kRightClick, 76, 29);
    flight.requestSeek(5.5 * 3600);
    landed(flight);
    assert.equal(flight.recordedClicks()[1].time, clickTimeAt(profile, flight.updateAt(5 * 3600) + 1));

    flight.seek(1e9);
    const args = flight.clickArguments();
    assert.equal(args[1], `${String(clickTimeAt(profile, target + 1))}:left@76,29`);
    const expected = gaugehostLog(text, args);
    assert.ok(flight.logText() === expected, "the saved log is gaugehost's with the same clicks");
    assert.notEqual(expected, gaugehostLog(text, []));
});
