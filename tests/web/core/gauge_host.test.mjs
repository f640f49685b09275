// The page's panel runs the gauge as the desk host's does: its life, its
// variables, its drawing with the redraw bit and the failure, and clicks
// through the registered click list.
import assert from "node:assert/strict";
import {test} from "node:test";

import {Element, kImageOnScreen, kLeftClick, kRightClick, Token} from "../../../web/core/host/records.js";

import {bezel, freshPanel} from "./support.mjs";

function cruising(host, engines = 2) {
    host.setVariable(Token.engineCount, engines);
    host.setVariable(Token.engine1Flow, 10.4);
    host.setVariable(Token.engine2Flow, 10.4);
    host.setVariable(Token.primarySpeed, 150);
    host.setVariable(Token.alternateSpeed, 158);
    for (const t of [Token.fuelQuantity1, Token.fuelQuantity2]) host.setVariable(t, 36.8);
    host.start(1);
    host.panelUpdate();
}

test("a whole life: install, updates, clicks through the modes and speeds, kill, install again as it was", () => {
    const host = freshPanel();
    cruising(host);
    assert.equal(host.readout(), "20.8 GPH");
    assert.equal(host.totalFlow(), 20.8);
    assert.equal(host.textFontDescription, "Liberation Mono 22 px");
    const steps = [
        [kLeftClick, "0.14 GPM", 0xff],
        [kLeftClick, "  531 NM", 0xff],
        [kLeftClick, "$1.81 PM", 0xff],
        [kRightClick, "$1.71 PM", 0xf54b],
        [kLeftClick, "20.8 GPH", 0xf54b],
        [kRightClick, "20.8 GPH", 0xff],
    ];
    for (const [word, readout, colour] of steps) {
        assert.ok(host.click(word, 76, 29));
        host.panelUpdate();
        assert.deepEqual([host.readout(), host.textColour()], [readout, colour]);
    }
    host.click(kLeftClick, 76, 29);
    host.stop();
    assert.deepEqual([host.readout(), host.textShown()], ["", false], "nothing shown once killed");
    host.setVariable(Token.engineCount, 1);
    host.start(1);
    host.panelUpdate();
    assert.equal(host.readout(), "0.07 GPM", "the mode survives the kill; one engine now");
    assert.deepEqual(host.complaints, []);
});

test("clicks are hit-tested: inside the face and in the mask only", () => {
    const cases = [
        [kLeftClick, 0, 0, true],
        [kLeftClick, 151, 58, true],
        [kLeftClick, 152, 30, false],
        [kLeftClick, 30, 59, false],
        [kLeftClick, -1, 30, false],
        [kRightClick, 76, 29, true],
        [0x10000000, 76, 29, false],
        [kLeftClick | kRightClick, 76, 29, true],
    ];
    const host = freshPanel();
    assert.equal(host.click(kLeftClick, 76, 29), false, "no click area before install");
    cruising(host);
    for (const [word, x, y, handled] of cases)
        assert.equal(host.click(word, x, y), handled, `${word.toString(16)} at ${x},${y}`);
    host.stop();
    assert.equal(host.click(kLeftClick, 76, 29), false, "none after kill");
});

test("drawing: the bezel with pure black left out, the box erased, the text drawn again only when asked", () => {
    const host = freshPanel();
    cruising(host);
    const s = host.surface;
    assert.deepEqual([s.width, s.height], [152, 59]);
    for (let i = 0; i < s.width * s.height; ++i) {
        const x = i % s.width;
        const y = Math.floor(i / s.width);
        const box = x >= 21 && x < 131 && y >= 15 && y < 44;
        const b = bezel.pixels.subarray(i * 4, i * 4 + 4);
        const p = s.pixels.subarray(i * 4, i * 4 + 4);
        const black = b[0] === 0 && b[1] === 0 && b[2] === 0;
        if (box)
            assert.deepEqual([...p], [0, 0, 0, 255], `box pixel ${x},${y} erased to black`);
        else
            assert.deepEqual([...p], black ? [0, 0, 0, 0] : [...b], `bezel pixel ${x},${y}`);
    }
    const text = host.text;
    assert.ok((host.imageFlags(text) & kImageOnScreen) !== 0, "drawn, so marked on screen");
    const draws = host.textDraws;
    host.panelUpdate();
    assert.equal(host.textDraws, draws, "the same readout is not drawn again");
    host.click(kRightClick, 76, 29);
    assert.equal(host.imageFlags(text) & kImageOnScreen, 0, "a click clears the mark");
    assert.equal(host.imageFlags(text) & 0x7fffffff, 6, "and keeps the other bits");
    host.panelUpdate();
    assert.equal(host.textDraws, draws + 1);
    assert.equal(host.gauge.u32(host.root + Element.imageFlags) & 0x7fffffff, 1);
});

test("an electrical failure hides the text and keeps the bezel; the text comes back after it", () => {
    const host = freshPanel();
    cruising(host);
    const shown = new Uint8ClampedArray(host.surface.pixels);
    host.setFailure(1, true);
    host.panelUpdate();
    assert.equal(host.textShown(), false);
    assert.equal(host.readout(), "20.8 GPH", "the gauge still writes its readout");
    const dark = host.surface.pixels;
    const at = (x, y) => [...dark.subarray((y * 152 + x) * 4, (y * 152 + x) * 4 + 4)];
    assert.deepEqual(at(5, 30), [...shown.subarray((30 * 152 + 5) * 4, (30 * 152 + 5) * 4 + 4)], "the frame stays");
    assert.deepEqual(
        at(76, 29), [...bezel.pixels.subarray((29 * 152 + 76) * 4, (29 * 152 + 76) * 4 + 4)],
        "the panel shows under the box");
    host.setFailure(1, false);
    host.panelUpdate();
    assert.equal(host.textShown(), true);
});

test("variables: a token never set reads 0, registered records only are read", () => {
    const host = freshPanel();
    host.start(1);
    host.panelUpdate();
    assert.equal(host.readout(), "0.00 GPH");
    assert.equal(host.variable(Token.engine3Flow), 0);
    assert.deepEqual(host.complaints, []);
});
