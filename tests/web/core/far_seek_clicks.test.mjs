// A seek far into a long flight lands at once, right after opening, and a
// click made there belongs to the time shown: it is kept there, so the saved
// log is gaugehost's with that --click, and the gauge shows it at once.
import assert from "node:assert/strict";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight/flight_profile.js";
import {clickTimeAt} from "../../../web/core/flight/flight_run.js";
import {LiveFlight} from "../../../web/core/flight/live_flight.js";
import {kLeftClick, kRightClick} from "../../../web/core/host/records.js";
import {sixHourProfile} from "../six_hour_profile.mjs";

import {bezel, compiled, gaugehostLog} from "./support.mjs";

const text = sixHourProfile();
const profile = parseFlightProfile(text, "six-hours.csv");

test("clicks right after far seeks are kept at their targets, and the log is gaugehost's with them", () => {
    const flight = new LiveFlight({ compiled, bitmaps: new Map([[4096, bezel]]) });
    flight.load(profile);
    flight.pause();
    assert.equal(flight.requestSeek(3 * 3600), true, "three hours on, at once");
    assert.equal(flight.shownTime(), 3 * 3600);
    const readout = flight.host.readout();
    assert.equal(flight.click(kLeftClick, 76, 29), true);
    assert.notEqual(flight.host.readout(), readout, "the click shows at once");
    const target = flight.updateAt(3 * 3600);
    assert.deepEqual(flight.recordedClicks().map((c) => c.time), [clickTimeAt(profile, target + 1)]);

    flight.requestSeek(5 * 3600);
    flight.click(kRightClick, 76, 29);
    flight.requestSeek(5.5 * 3600);
    assert.equal(flight.recordedClicks()[1].time, clickTimeAt(profile, flight.updateAt(5 * 3600) + 1));

    flight.seek(1e9);
    const args = flight.clickArguments();
    assert.equal(args[1], `${String(clickTimeAt(profile, target + 1))}:left@76,29`);
    const expected = gaugehostLog(text, args);
    assert.ok(flight.logText() === expected, "the saved log is gaugehost's with the same clicks");
    assert.notEqual(expected, gaugehostLog(text, []));
});
