// The panel.cfg reader and editor at the edges a planted fault would slip
// past: two file= keys, a lone CR before a key, entry numbers at the
// highest the editor writes, a file= value with / or \, an edit that
// reaches 1 MB exactly, and borrowed panels' alias= lines.
import assert from "node:assert/strict";
import {test} from "node:test";

import {aliasOf, aliasParts} from "../../../web/core/panel_cfg/panel_alias.js";
import {
    entryText,
    kMaxPanelCfgBytes,
    kMostWrittenGaugeNumber,
    PanelCfgError,
    placeGauge,
    readPanelCfg,
    windowsNaming,
} from "../../../web/core/panel_cfg/panel_cfg.js";
import {bytes, crlf} from "../panel/panel_cfg_fixtures.mjs";

const shown = (data) => Buffer.from(data).toString("latin1");
const read = (text) => readPanelCfg(bytes(text));

test("of two file= keys the first is the window's bitmap; both are offered in file order", () => {
    const cfg = read(crlf("[Window00]", "file=first.bmp", "file_1024=big.bmp", "FILE=second.bmp"));
    assert.equal(cfg.windows[0].file, "first.bmp");
    assert.deepEqual(
        cfg.windows[0].bitmaps.map(({ key, file }) => `${key}=${file}`),
        ["file=first.bmp", "file_1024=big.bmp", "FILE=second.bmp"]);
});

test("a lone CR ends a line: the key after it is read, and an edit keeps the CR", () => {
    const cases = [
        // [the file, the gauge's entries as [section, line], the bitmap, the placed file]
        ["[Window00]\rfile=a.bmp\r\n", [], "a.bmp", "[Window00]\rfile=a.bmp\r\ngauge00=OXR.Frugalyzer, 5, 6\r\n"],
        [
            "[Window00]\r\nfile=a.bmp\rgauge00=OXR.Frugalyzer, 1, 2\r\n", [["Window00", 3]], "a.bmp",
            "[Window00]\r\nfile=a.bmp\rgauge00=OXR.Frugalyzer, 5, 6\r\n"
        ],
        [
            "[Window00]\nfile=a.bmp\n\rgauge07=OXR.Frugalyzer, 1, 2", [["Window00", 4]], "a.bmp",
            "[Window00]\nfile=a.bmp\n\rgauge07=OXR.Frugalyzer, 5, 6"
        ],
        [
            "[Window00]\n\rfile=a.bmp\n\ngauge00=OXR.Frugalyzer, 1, 2\n", [["Window00", 5]], "a.bmp",
            "[Window00]\n\rfile=a.bmp\n\ngauge00=OXR.Frugalyzer, 5, 6\n"
        ],
    ];
    for (const [text, present, bitmap, saved] of cases) {
        const cfg = read(text);
        const what = JSON.stringify(text);
        assert.deepEqual(cfg.present.map(({ section, gauge }) => [section.name, gauge.lineNumber]), present, what);
        assert.equal(cfg.windows[0].file, bitmap, what);
        assert.equal(shown(placeGauge(cfg, 0, 5, 6).bytes), saved, what);
    }
});

test("entries numbered up to the highest the editor writes: the next number, else the lowest free", () => {
    const top = kMostWrittenGaugeNumber;
    const cases = [
        // [the window's entry numbers, the new entry's number, whether the reader warns]
        [[top - 2], top - 1, false],
        [[0, top - 1], top, false],
        [[top], 0, true],
        [[0, 1, top], 2, true],
        [[999999999], 0, true],
    ];
    for (const [numbers, next, warned] of cases) {
        const text = crlf("[Window00]", ...numbers.map((n) => `gauge${String(n).padStart(2, "0")}=Other.Gauge, 1, 1`));
        const cfg = read(text);
        const placed = placeGauge(cfg, 0, 3, 4);
        assert.equal(placed.line, entryText(next, 3, 4), `${numbers}`);
        assert.equal(
            cfg.warnings.some(({ text: said }) => /so high that the page does not write/.test(said)), warned,
            `${numbers}: warned`);
    }
});

test("a file= value with / or \\ names its bitmap by the name after the last of either", () => {
    const cfg = read(crlf(
        "[Window00]", "file=art/Main.bmp", "[Window01]", "file=art\\radio\\RADIO.BMP", "[Window02]",
        "file=main.bmp.old", "[Window03]", "file=art/sub\\main.BMP"));
    const naming = (name) => windowsNaming(cfg, name).map(({ section }) => section.name);
    assert.deepEqual(naming("main.bmp"), ["Window00", "Window03"]);
    assert.deepEqual(naming("radio.bmp"), ["Window01"]);
    assert.deepEqual(naming("C:\\panels\\Radio.bmp"), ["Window01"]);
    assert.deepEqual(naming("art"), []);
});

test("an edit that reaches 1 MB exactly is saved; one byte more is refused before any bytes are made", () => {
    const head = "[Window00]\r\n";
    const line = `${entryText(0, 1, 2)}\r\n`;
    const fileOf = (size) => bytes(`${head};${" ".repeat(size - head.length - 3)}\r\n`);
    const exact = readPanelCfg(fileOf(kMaxPanelCfgBytes - line.length), "exact.cfg");
    assert.equal(placeGauge(exact, 0, 1, 2).bytes.length, kMaxPanelCfgBytes);
    const over = readPanelCfg(fileOf(kMaxPanelCfgBytes - line.length + 1), "over.cfg");
    assert.throws(
        () => placeGauge(over, 0, 1, 2),
        (error) => error instanceof PanelCfgError && /^over\.cfg would be 1048577 bytes/.test(error.message));
});

test("alias= in the first [fltsim] section, in any case; where it leads", () => {
    const cases = [
        ["[fltsim]\r\nalias=Cessna\\panel\r\n", "Cessna\\panel"],
        ["[FLTSIM]\r\n  ALIAS = cessna/PANEL ; borrowed\r\n", "cessna/PANEL"],
        ["\xef\xbb\xbf[fltsim]\nalias=Cessna\\panel", "Cessna\\panel"],
        ["[Window00]\r\nalias=Cessna\\panel\r\n", null],
        ["[fltsim]\r\nsim=x\r\n[other]\r\nalias=Cessna\\panel\r\n", null],
        ["[fltsim]\r\n[fltsim]\r\nalias=Cessna\\panel\r\n", null],
        ["; alias=Cessna\\panel\r\n", null],
    ];
    for (const [text, alias] of cases) assert.equal(aliasOf(bytes(text)), alias, JSON.stringify(text));
    const leads = [
        ["Cessna\\panel", ["Cessna", "panel"]],
        ["cessna//panel/", ["cessna", "panel"]],
        [".\\Cessna\\panel", ["Cessna", "panel"]],
        ["..\\Cessna\\panel", null],
        ["Cessna\\..\\..\\panel", null],
        ["\\Aircraft\\Cessna\\panel", null],
        ["C:\\FS98\\Aircraft\\Cessna\\panel", null],
        ["", null],
    ];
    for (const [alias, parts] of leads) assert.deepEqual(aliasParts(alias), parts, alias);
});
