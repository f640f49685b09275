// A flight's sample is the same whichever row it is looked for from: the
// row a flight's last sample found is only where the search begins.
import assert from "node:assert/strict";
import {test} from "node:test";

import {parseFlightProfile, sampleFlight} from "../../../web/core/flight/flight_profile.js";

test("a sample found from any earlier row is the sample found afresh", () => {
    const profile = parseFlightProfile(
        "time,flow1,speed\n0,1,100\n2,3,110\n2,5,120\n2,7,130\n3.5,9,90\n10,11,80\n10,13,70\n", "profile");
    const times = [-1, 0, 1, 2 - 1e-12, 2, 2.5, 3.5, 3.5 + 1e-9, 7, 10, 11, NaN, Infinity, -Infinity];
    for (const t of times) {
        const fresh = sampleFlight(profile, t);
        for (let after = -1; after <= profile.times.length + 1; ++after) {
            assert.deepEqual(
                sampleFlight(profile, t, new Array(2), after), fresh, `t ${t}, looked for from row ${after}`);
        }
    }
});
