// The installer's state (web/page/installer/install_state.js), its one
// owner: what is open, and the Save it offers, through its named
// transitions. A refusal leaves no Save for what was open before.
import assert from "node:assert/strict";
import {test} from "node:test";

import {readPanelCfg} from "../../../web/core/panel_cfg/panel_cfg.js";
import {InstallState} from "../../../web/page/installer/install_state.js";
import {bytes, crlf} from "../panel/panel_cfg_fixtures.mjs";

const cfgOf = (...lines) => readPanelCfg(bytes(crlf(...lines)));
const folder = (writable) => ({ writable, path: () => "FS98\\Aircraft\\Cessna\\panel" });
const plain = cfgOf("[Window00]", "file=a.bmp", "[Window01]", "gauge00=OXR.Frugalyzer, 3, 4");

test("open, placed, tookOut, saved: the Save's words and its file from one target", () => {
    const state = new InstallState();
    assert.equal(state.phase, "closed");
    assert.equal(state.save(), null, "nothing open: no Save");
    const target = { folder: folder(true), fileName: "PANEL.CFG", aircraft: "Cessna", borrowers: [] };
    state.open(plain, target);
    assert.equal(state.phase, "open");
    assert.equal(state.chosen.name, "Window01", "the window that holds the gauge");
    assert.deepEqual(state.position, { x: 3, y: 4 });
    assert.deepEqual(state.save(), {
        label: "Save the gauge's new place in Cessna",
        folder: target.folder,
        fileName: "PANEL.CFG",
        aircraft: "Cessna",
        writes: true
    });
    const without = cfgOf("[Window00]", "file=a.bmp", "[Window01]");
    state.tookOut(without);
    assert.equal(state.save().label, "Take the gauge out of Cessna's panel");
    state.placed(7, 8);
    assert.equal(state.removing, 0, "placed again: Save places it");
    assert.equal(state.save().label, "Install the gauge in Cessna");
    state.saved(plain, plain.bytes);
    assert.equal(state.phase, "saved");
    assert.equal(state.opened, plain.bytes, "what the file must hold at the next Save");
});

test("a refusal closes what was open: no Save for the aircraft before", () => {
    const state = new InstallState();
    state.open(plain, { folder: folder(true), fileName: "panel.cfg", aircraft: "Cessna", borrowers: [] });
    state.refused();
    assert.equal(state.phase, "refused");
    assert.equal(state.isOpen(), false);
    assert.equal(state.save(), null);
    assert.equal(state.target, null);
});

test("the Save's words for a borrowed panel, a panel folder and a file alone", () => {
    const cases = [
        [
            { folder: folder(true), aircraft: "Cessna", borrowers: ["Alias"] },
            "Save the gauge's new place in Alias (Cessna's panel)"
        ],
        [{ folder: folder(true), aircraft: null, borrowers: [] }, "Save into the panel folder with the gauge"],
        [{ folder: folder(false), aircraft: null, borrowers: [] }, "Save panel.cfg with the gauge"],
        [{ folder: null, aircraft: null, borrowers: [] }, "Save panel.cfg with the gauge"],
    ];
    for (const [target, label] of cases) {
        const state = new InstallState();
        state.open(plain, { fileName: "panel.cfg", ...target });
        assert.equal(state.save().label, label);
        assert.equal(state.save().writes, target.folder?.writable === true);
    }
});
