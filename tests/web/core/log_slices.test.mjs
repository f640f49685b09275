// Saving a long flight's readings in slices: the pieces are the log
// logText() gives, byte for byte (gaugehost's, clicks and all), a bounded
// number of rows each, handed to the sink one at a time with the progress
// told between them; a flight whose clicks change meanwhile is saved as it
// then is.
import assert from "node:assert/strict";
import {test} from "node:test";

import {parseFlightProfile} from "../../../web/core/flight/flight_profile.js";
import {kRowsAPiece} from "../../../web/core/flight/flight_timeline.js";
import {LiveFlight} from "../../../web/core/flight/live_flight.js";
import {kLeftClick} from "../../../web/core/host/records.js";
import {sixHourProfile} from "../six_hour_profile.mjs";

import {bezel, compiled, gaugehostLog} from "./support.mjs";

const text = sixHourProfile();

// A six-hour flight played to its end live.
function flownToEnd() {
    const flight = new LiveFlight({ compiled, bitmaps: new Map([[4096, bezel]]) });
    flight.load(parseFlightProfile(text, "six-hours.csv"));
    flight.setSpeed(60);
    while (flight.playing) flight.advance(1000);
    return flight;
}

test("a six-hour flight's readings are saved in slices, the same bytes as logText()", async () => {
    const flight = flownToEnd();
    const rows = flight.flown();
    let pauses = 0;
    const told = [];
    const pieces = [];
    const returned = await flight.logInSlices({
        pause: async () => {
            ++pauses;
        },
        progress: (fraction) => told.push(fraction),
        sink: (piece) => pieces.push(piece),
    });
    assert.deepEqual(returned, [], "the pieces went to the sink");
    assert.equal(pauses, Math.ceil((rows + 1) / kRowsAPiece));
    assert.equal(told.length, pauses);
    assert.equal(told[told.length - 1], 1);
    assert.ok(told.every((f, i) => f > 0 && f <= 1 && (i === 0 || f > told[i - 1])), "progress grows to 1");
    assert.ok(pieces.every((p) => p.split("\n").length - 1 <= kRowsAPiece), "no piece has more than a slice's rows");
    const saved = pieces.join("");
    assert.ok(saved === flight.logText(), "the same bytes as the log made at once");
    assert.ok(saved === gaugehostLog(text, []), "gaugehost's log");
});

test("a click taken in while the readings are saved: the saved log has it", async () => {
    const flight = flownToEnd();
    let pauses = 0;
    const pieces = await flight.logInSlices({
        pause: async () => {
            if (++pauses === 3) flight.timeline.addClick(kLeftClick, 76, 29, 1000);  // made again from the start
        },
    });
    assert.equal(flight.recordedClicks().length, 1);
    assert.ok(pieces.join("") === gaugehostLog(text, flight.clickArguments()));
});
