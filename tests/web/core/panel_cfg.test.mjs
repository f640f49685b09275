// The panel.cfg editor against panels shaped like those of the period: each
// fixture is bytes (Windows text, written here with latin-1 escapes), and
// each edit is compared byte for byte with the file it must give.
import assert from "node:assert/strict";
import {test} from "node:test";

import {
    addGauge,
    kMaxPanelCfgBytes,
    moveGauge,
    PanelCfgError,
    placeGauge,
    readPanelCfg,
    removeGauge,
} from "../../../web/core/panel_cfg/panel_cfg.js";
import {bytes, crlf} from "../panel/panel_cfg_fixtures.mjs";

const shown = (data) => Buffer.from(data).toString("latin1");

// A cockpit of the period: CRLF, comments of both kinds, window titles, a
// window without gauges, a comment before the next section.
const cockpit = crlf([
    "// Cessna 182S panel",
    "[Window Titles]",
    "Window00=Main Panel",
    "Window01=Radio Stack",
    "",
    "[Window00]",
    "file=c182_background.bmp",
    "size_mm=640",
    "position=7",
    "visible=1",
    "",
    "gauge00=Cessna.Attitude, 100, 50",
    "gauge01=Cessna.Altimeter, 200, 50",
    "; gauge02=Cessna.Clock, 300, 50",
    "gauge02=Cessna.Airspeed, 10, 50 // the old one",
    "",
    "[Window01]",
    "file=c182_radio.bmp",
    "size_mm=200",
    "",
    "// Vertical speed next",
    "[Vertical Speed]",
    "type=fixed",
]);

const cases = [
    {
        what: "CRLF, comments and titles: after the window's last gauge line, numbered one past its highest",
        input: cockpit,
        windowNumber: 0,
        x: 400,
        y: 300,
        expected: cockpit.replace("// the old one\r\n", "// the old one\r\ngauge03=OXR.Frugalyzer, 400, 300\r\n"),
    },
    {
        what: "a window without gauges: after its last line, before the blank line and the next section's comment",
        input: cockpit,
        windowNumber: 1,
        x: 5,
        y: 6,
        expected: cockpit.replace("size_mm=200\r\n", "size_mm=200\r\ngauge00=OXR.Frugalyzer, 5, 6\r\n"),
    },
    {
        what: "gauge09 is followed by gauge10",
        input: crlf("[Window00]", "gauge08=A, 1, 1", "gauge09=B, 2, 2", "visible=1"),
        windowNumber: 0,
        x: 1,
        y: 2,
        expected: crlf("[Window00]", "gauge08=A, 1, 1", "gauge09=B, 2, 2", "gauge10=OXR.Frugalyzer, 1, 2", "visible=1"),
    },
    {
        what: "one gauge line followed by another key: right after the gauge line",
        input: crlf("[Window00]", "file=a.bmp", "gauge00=A, 1, 1", "visible=1", "[Window01]"),
        windowNumber: 0,
        x: 5,
        y: 5,
        expected: crlf(
            "[Window00]", "file=a.bmp", "gauge00=A, 1, 1", "gauge01=OXR.Frugalyzer, 5, 5", "visible=1", "[Window01]"),
    },
    {
        what: "gauge99 is followed by gauge100",
        input: crlf("[Window00]", "gauge99=Big.Panel, 0, 0"),
        windowNumber: 0,
        x: 0,
        y: 0,
        expected: crlf("[Window00]", "gauge99=Big.Panel, 0, 0", "gauge100=OXR.Frugalyzer, 0, 0"),
    },
    {
        what: "mixed case, spaces around = and trailing whitespace kept; the number after Gauge05",
        input: crlf("[WINDOW00]", "Gauge04 = Cessna.Compass,0,165  ", "Gauge05 =Minicontrols, 0, 0\t", "  "),
        windowNumber: 0,
        x: 12,
        y: 34,
        expected: crlf(
            "[WINDOW00]", "Gauge04 = Cessna.Compass,0,165  ", "Gauge05 =Minicontrols, 0, 0\t",
            "gauge06=OXR.Frugalyzer, 12, 34", "  "),
    },
    {
        what: "bytes 0x80-0xFF in titles and no final line end: the new line becomes the last, without one",
        input:
            "[Window Titles]\r\nWindow00=Tableau de bord \xe9l\xe9ctrique \x80\xff\r\n[Window00]\r\nfile=fond.bmp\r\ngauge00=Cessna.Clock, 1, 2",
        windowNumber: 0,
        x: 3,
        y: 4,
        expected:
            "[Window Titles]\r\nWindow00=Tableau de bord \xe9l\xe9ctrique \x80\xff\r\n[Window00]\r\nfile=fond.bmp\r\ngauge00=Cessna.Clock, 1, 2\r\ngauge01=OXR.Frugalyzer, 3, 4",
    },
    {
        what: "a file of LF line ends gets an LF line",
        input: "[Window00]\nfile=panel.bmp\n",
        windowNumber: 0,
        x: -20,
        y: 9000,
        expected: "[Window00]\nfile=panel.bmp\ngauge00=OXR.Frugalyzer, -20, 9000\n",
    },
    {
        what: "gaps and a doubled number are left as they are; the new number is one past the highest",
        input: crlf("[Window00]", "gauge00=A, 0, 0", "gauge03=B, 0, 0", "gauge03=C, 0, 0"),
        windowNumber: 0,
        x: 1,
        y: 1,
        expected:
            crlf("[Window00]", "gauge00=A, 0, 0", "gauge03=B, 0, 0", "gauge03=C, 0, 0", "gauge04=OXR.Frugalyzer, 1, 1"),
    },
];

test("a new entry: the expected bytes, and nothing else changed", () => {
    for (const c of cases) {
        const cfg = readPanelCfg(bytes(c.input));
        assert.equal(cfg.present.length, 0, c.what);
        const placed = placeGauge(cfg, c.windowNumber, c.x, c.y);
        assert.equal(placed.moved, null, c.what);
        assert.equal(shown(placed.bytes), c.expected, c.what);
        assert.deepEqual(addGauge(cfg, c.windowNumber, c.x, c.y), placed.bytes, c.what);
    }
});

test("windows, titles, bitmaps and gauge entries as listed", () => {
    const cfg = readPanelCfg(bytes(cockpit));
    assert.deepEqual(
        cfg.windows.map(
            (w) => [w.name, w.number, w.title, w.file, w.gauges.map((g) => [g.key, g.name, g.x, g.y, g.lineNumber])]),
        [
            [
                "Window00", 0, "Main Panel", "c182_background.bmp",
                [
                    ["gauge00", "Cessna.Attitude", 100, 50, 12], ["gauge01", "Cessna.Altimeter", 200, 50, 13],
                    ["gauge02", "Cessna.Airspeed", 10, 50, 15]
                ]
            ],
            ["Window01", 1, "Radio Stack", "c182_radio.bmp", []],
        ]);
    assert.deepEqual(
        cfg.windows.map((w) => [w.gaps, w.doubled]), [[[], []], [[], []]], "the commented gauge02 is no entry");
    const titled = readPanelCfg(bytes(cases.find((c) => c.what.startsWith("bytes 0x80")).input));
    assert.equal(
        titled.windows[0].title, "Tableau de bord \u00e9l\u00e9ctrique \u20ac\u00ff", "shown in the Windows code page");
    assert.equal(titled.windows[0].file, "fond.bmp");
});

test("gaps and numbers used twice are told with their lines", () => {
    const cfg = readPanelCfg(
        bytes(crlf("[Window00]", "gauge00=A, 0, 0", "gauge03=B, 0, 0", "gauge03=C, 0, 0", "gauge05=D, 0, 0")));
    assert.deepEqual(cfg.windows[0].gaps, [[1, 2], [4, 4]]);
    assert.deepEqual(cfg.windows[0].doubled, [{ number: 3, lines: [3, 4] }]);
    assert.deepEqual(readPanelCfg(bytes(crlf("[Window00]", "gauge01=A, 0, 0"))).windows[0].gaps, [[0, 0]]);
    // A typed number far too high: one gap, told at once; the next number the
    // lowest free, one the reader reads again.
    const high =
        readPanelCfg(bytes(crlf("[Window00]", "gauge00=A, 0, 0", "gauge999999999=B, 0, 0", "gauge1234567890=C, 0, 0")));
    assert.deepEqual(high.windows[0].gaps, [[1, 999999998]]);
    assert.deepEqual(
        high.windows[0].gauges.map((g) => g.key), ["gauge00", "gauge999999999"], "ten digits are no entry");
    assert.ok(shown(addGauge(high, 0, 1, 1))
                  .endsWith("gauge999999999=B, 0, 0\r\ngauge01=OXR.Frugalyzer, 1, 1\r\ngauge1234567890=C, 0, 0\r\n"));
    assert.deepEqual(
        high.warnings, [{
            line: 3,
            text: "panel.cfg line 3: [Window00] has an entry numbered gauge999999999, so high that the page does not " +
                "write the number after it: a new entry there takes gauge01, the lowest number free."
        }]);
    const twice = readPanelCfg(addGauge(readPanelCfg(addGauge(high, 0, 1, 1)), 0, 2, 2));
    assert.deepEqual(twice.present.map(({ gauge }) => gauge.key), ["gauge01", "gauge02"], "each save's line read back");
});

// The gauge there already, in another case, with a comment after it; and a
// commented line of it, which does not count.
const present = crlf([
    "[Window00]",
    "gauge00=Cessna.Attitude, 100, 50",
    "Gauge01 = oxr.FRUGALYZER,10,20 // fuel",
    "//gauge02=OXR.Frugalyzer, 1, 1",
    "gauge02=Cessna.Clock, 5, 5",
    "[Window01]",
    "file=radio.bmp",
    "gauge00=Radio.Stack, 0, 0",
]);

test("the gauge present already: where it is, moved in place, moved to another window, removed", () => {
    const cfg = readPanelCfg(bytes(present));
    assert.deepEqual(
        cfg.present.map(({ section, gauge }) => [section.name, gauge.key, gauge.lineNumber, gauge.x, gauge.y]),
        [["Window00", "Gauge01", 3, 10, 20]]);
    const entry = cfg.present[0].gauge;
    assert.equal(
        shown(moveGauge(cfg, entry, 0, 400, 300)),
        present.replace("oxr.FRUGALYZER,10,20 //", "oxr.FRUGALYZER,400,300 //"), "only X and Y change");
    assert.equal(
        shown(moveGauge(cfg, entry, 1, 7, 8)),
        present.replace("Gauge01 = oxr.FRUGALYZER,10,20 // fuel\r\n", "")
            .replace("Radio.Stack, 0, 0\r\n", "Radio.Stack, 0, 0\r\ngauge01=oxr.FRUGALYZER,7,8 // fuel\r\n"),
        "renumbered for its new window, the rest of the line kept");
    assert.equal(shown(removeGauge(cfg, entry)), present.replace("Gauge01 = oxr.FRUGALYZER,10,20 // fuel\r\n", ""));
    const placed = placeGauge(cfg, 0, 400, 300);
    assert.equal(placed.moved.gauge, entry, "placing moves the entry there is");
    assert.deepEqual(placed.bytes, moveGauge(cfg, entry, 0, 400, 300));
});

test("the gauge present twice, in two windows; the last line without a line end removed", () => {
    const text =
        "[Window00]\r\ngauge00=OXR.Frugalyzer, 1, 1\r\n[Window01]\r\ngauge00=A, 0, 0\r\ngauge01=OXR.Frugalyzer, 2, 2";
    const cfg = readPanelCfg(bytes(text));
    assert.deepEqual(cfg.present.map(({ section, gauge }) => [section.number, gauge.lineNumber]), [[0, 2], [1, 5]]);
    assert.equal(
        shown(removeGauge(cfg, cfg.present[1].gauge)),
        "[Window00]\r\ngauge00=OXR.Frugalyzer, 1, 1\r\n[Window01]\r\ngauge00=A, 0, 0");
    assert.equal(
        shown(removeGauge(cfg, cfg.present[0].gauge)),
        "[Window00]\r\n[Window01]\r\ngauge00=A, 0, 0\r\ngauge01=OXR.Frugalyzer, 2, 2");
    const placed = placeGauge(cfg, 1, 9, 9);
    assert.equal(
        shown(placed.bytes), "[Window00]\r\n[Window01]\r\ngauge00=A, 0, 0\r\ngauge01=OXR.Frugalyzer, 9, 9",
        "the one in the chosen window moved in place; the other taken out");
    assert.deepEqual(placed.removed.map(({ section, line }) => [section.name, line]), [["Window00", 2]]);
    assert.equal(
        shown(placeGauge(readPanelCfg(removeGauge(cfg, cfg.present[1].gauge)), 1, 9, 9).bytes),
        "[Window00]\r\n[Window01]\r\ngauge00=A, 0, 0\r\ngauge01=OXR.Frugalyzer, 9, 9",
        "moved from its window to the chosen one");
});

test("what is not a panel.cfg is refused in one line, naming the file", () => {
    const refused = [
        [new Uint8Array(0), /^aircraft\.cfg is empty/],
        [bytes("[Window00]\r\ngauge00=A,\x000,0\r\n"), /^aircraft\.cfg is not text \(it holds zero bytes\)/],
        [new Uint8Array(kMaxPanelCfgBytes + 1).fill(0x20), /^aircraft\.cfg is 1048577 bytes, over 1 MB/],
        [
            bytes(crlf("[Views]", "gauge00=A, 0, 0", "[Window Titles]", "Window00=Main")),
            /^aircraft\.cfg has no \[WindowNN\] section/
        ],
    ];
    for (const [input, message] of refused) {
        assert.throws(
            () => readPanelCfg(input, "aircraft.cfg"),
            (error) => error instanceof PanelCfgError && message.test(error.message) && !error.message.includes("\n"));
    }
    const biggest = new Uint8Array(kMaxPanelCfgBytes).fill(0x20);
    biggest.set(bytes("[Window00]\r\n"));
    assert.equal(readPanelCfg(biggest).windows.length, 1, "1 MB itself is read");
    assert.throws(() => addGauge(readPanelCfg(bytes(cockpit)), 0, 1.5, 2), PanelCfgError);
    assert.throws(() => addGauge(readPanelCfg(bytes(cockpit)), 7, 1, 2), /no \[Window07\]/);
});

test("a window of as many entries as 1 MB holds, more than a call takes arguments", () => {
    const cfg = readPanelCfg(bytes(`[Window00]\n${"gauge0=\n".repeat(130000)}gauge2=\n`));
    assert.equal(cfg.windows[0].gauges.length, 130001);
    assert.deepEqual(cfg.windows[0].gaps, [[1, 1]]);
    assert.equal(cfg.windows[0].doubled[0].lines.length, 130000);
    assert.ok(shown(addGauge(cfg, 0, 1, 2)).endsWith("gauge0=\ngauge2=\ngauge03=OXR.Frugalyzer, 1, 2\n"));
});
