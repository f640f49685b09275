// The chart's scales and what it tells of a point, in Node: value axes topped
// at a round number, time ticks that fit, and the sample at a time found at
// the edges of the flight.
import assert from "node:assert/strict";
import {test} from "node:test";

import {axisTop, pointText, sampleAt, timeStep} from "../../web/page/player/chart.js";

test("a value axis tops the largest value at a round step, and an empty or odd one at 1", () => {
    const cases = [
        [37, 4, 40, 10],
        [40, 4, 40, 10],
        [0.3, 4, 0.3, 0.1],
        [152, 4, 200, 50],
        [161, 5, 200, 50],
        [161, 9, 180, 20],
        [9999, 4, 10000, 5000],
        [0, 4, 1, 0.25],
        [-5, 4, 1, 0.25],
        [NaN, 4, 1, 0.25],
        [Infinity, 4, 1, 0.25],
    ];
    for (const [largest, most, top, step] of cases) {
        const axis = axisTop(largest, most);
        assert.ok(
            Math.abs(axis.top - top) < 1e-9 && Math.abs(axis.step - step) < 1e-9,
            `${largest}: ${JSON.stringify(axis)}`);
        assert.ok(
            !(largest > 0) || !Number.isFinite(largest) || axis.top >= largest,
            `${largest}: the top is above every value`);
    }
});

test("time ticks: the smallest step of the list that keeps their number to what fits", () => {
    const cases = [
        [340, 6, 60], [340, 100, 5], [21600, 8, 3600], [21600, 2, 10800], [21600, 1, 21600], [10, 20, 1],
        [172800, 1, 86400]
    ];
    for (const [span, most, step] of cases) assert.equal(timeStep(span, most), step, `${span} s in ${most} ticks`);
});

test("the sample at a time: the last at or before it, the first before the flight, the last after it", () => {
    const samples = [0, 10, 10, 20, 30].map((time, i) => ({ time, i }));
    const cases = [[-5, 0], [0, 0], [5, 0], [10, 2], [15, 2], [20, 3], [30, 4], [99, 4]];
    for (const [t, index] of cases) assert.equal(sampleAt(samples, t), index, `at ${t} s`);
    assert.equal(sampleAt([{ time: 3 }], 0), 0);
});

test("a point tells its time, values, mode and colour, or that the readout is dark", () => {
    const point = { time: 172.4, flow: 20.8, speed: 160.94, mode: "CostPerMile", shown: true, colour: 0x00f54b };
    assert.equal(pointText(point), "0:02:52: total flow 20.8 GPH, speed 161 kt, mode $ PM, green");
    assert.equal(
        pointText({...point, colour: 0xff, speed: 24.994 }),
        "0:02:52: total flow 20.8 GPH, speed 24.99 kt, mode $ PM, red");
    assert.equal(
        pointText({...point, shown: false, flow: NaN }), "0:02:52: total flow NaN GPH, speed 161 kt, readout dark");
});
