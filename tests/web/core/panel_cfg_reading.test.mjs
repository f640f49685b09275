// The panel.cfg editor on the files where the simulator's reading is not a
// plain one: a byte-order mark, a window twice, UTF-16, bitmaps per screen
// size, mixed line ends, entries with further fields, the gauge in several
// windows, a save past 1 MB. Each edit compared byte for byte.
import assert from "node:assert/strict";
import {test} from "node:test";

import {
    kMaxPanelCfgBytes,
    moveGauge,
    PanelCfgError,
    placeGauge,
    readPanelCfg,
    shownLine,
    windowsNaming,
} from "../../../web/core/panel_cfg/panel_cfg.js";
import {bytes, crlf, panelFixtures} from "../panel/panel_cfg_fixtures.mjs";

const shown = (data) => Buffer.from(data).toString("latin1");
const read = (text) => readPanelCfg(bytes(text));
const placed = (text, section, x, y) => shown(placeGauge(read(text), section, x, y).bytes);
const copies = (data) => readPanelCfg(data).present.map(({ section, gauge }) => [section.name, gauge.lineNumber]);

test("a byte-order mark: the first section still counts, the gauge is not added twice, the pilot is told", () => {
    const text = panelFixtures.byteOrderMark;
    const cfg = read(text);
    assert.deepEqual(cfg.windows.map((w) => w.name), ["Window00", "Window01"]);
    assert.deepEqual(copies(cfg.bytes), [["Window00", 4]]);
    assert.equal(shownLine(cfg, 0), "[Window00]", "the mark is not shown");
    assert.deepEqual(
        cfg.warnings, [{
            line: 1,
            text: "panel.cfg starts with a UTF-8 byte-order mark, with which the simulator may not read the file's " +
                "first section ([Window00] on line 1); the page reads it all the same. To be sure, open the file in " +
                "Notepad and save it with Encoding ANSI."
        }]);
    const moved = placeGauge(cfg, 1, 7, 8);
    assert.equal(
        shown(moved.bytes),
        text.replace("gauge01=OXR.Frugalyzer, 10, 20\r\n", "")
            .replace("Radio.Stack, 0, 0\r\n", "Radio.Stack, 0, 0\r\ngauge01=OXR.Frugalyzer, 7, 8\r\n"));
    assert.deepEqual(copies(moved.bytes), [["Window01", 8]]);
});

test("a window twice: listed once, both lines told, the edit in the section the simulator reads", () => {
    const cfg = read(panelFixtures.duplicateWindow);
    assert.deepEqual(
        cfg.windows.map((w) => [w.name, w.lineNumber, w.file, w.title]),
        [["Window00", 5, "main.bmp", "Main"], ["Window01", 10, "radio.bmp", "Radios"]]);
    assert.equal(cfg.sections.length, 3);
    assert.equal(cfg.sections[2].readInstead, cfg.windows[0]);
    assert.deepEqual(
        cfg.warnings, [{
            line: 13,
            text:
                "panel.cfg has [Window00] more than once, on lines 5 and 13: the simulator reads the first and skips " +
                "the other, so the page lists and edits the one on line 5."
        }]);
    assert.equal(
        placed(panelFixtures.duplicateWindow, 0, 1, 2),
        panelFixtures.duplicateWindow.replace("5, 5\r\n", "5, 5\r\ngauge01=OXR.Frugalyzer, 1, 2\r\n"));
    // With the mark hiding the first, the simulator reads the second.
    const hidden =
        `\xef\xbb\xbf${crlf("[Window00]", "gauge00=A, 0, 0", "[WINDOW00]", "gauge00=B, 0, 0", "[Window01]")}`;
    const hiddenCfg = read(hidden);
    assert.deepEqual(hiddenCfg.windows.map((w) => [w.name, w.lineNumber]), [["WINDOW00", 3], ["Window01", 5]]);
    assert.match(
        hiddenCfg.warnings[1].text,
        /on lines 1 and 3: the simulator reads line 3's, since it may not read line 1's past the byte-order mark/);
    assert.equal(placed(hidden, 0, 1, 2), hidden.replace("B, 0, 0\r\n", "B, 0, 0\r\ngauge01=OXR.Frugalyzer, 1, 2\r\n"));
});

test("UTF-16 is refused with how to fix it", () => {
    const little = Buffer.from(crlf("[Window00]", "gauge00=A, 0, 0"), "utf16le");
    const big = Buffer.from(little).swap16();
    const marked = (mark, body) => Uint8Array.from(Buffer.concat([Buffer.from(mark), body]));
    for (const input of [little, big, marked([0xff, 0xfe], little), marked([0xfe, 0xff], big)]) {
        assert.throws(
            () => readPanelCfg(Uint8Array.from(input), "panel.cfg"),
            (error) => error instanceof PanelCfgError &&
                error.message ===
                    "panel.cfg is UTF-16 text, which the simulator does not read: open it in Notepad, save it with " +
                        "Encoding ANSI, and open the saved file here.");
    }
});

test("every file…= key is a bitmap of the window, in file order", () => {
    const cfg = read(panelFixtures.bitmapKeys);
    assert.deepEqual(cfg.windows.map((w) => [w.file, w.bitmaps]), [
        [
            "main_640.bmp",
            [
                { key: "file", file: "main_640.bmp" }, { key: "file_1024", file: "main_1024.bmp" },
                { key: "FILE_1280", file: "main_1280.bmp" }
            ]
        ],
        [null, [{ key: "file_1024", file: "radio_1024.bmp" }]],
    ]);
});

test("the new line takes the line end of the line it follows", () => {
    const mixed = panelFixtures.mixedLineEnds;
    const cases = [
        [mixed, 0, mixed.replace("B, 1, 1\r\n", "B, 1, 1\r\ngauge02=OXR.Frugalyzer, 5, 6\r\n")],
        [mixed, 1, `${mixed}\ngauge00=OXR.Frugalyzer, 5, 6`],
        [
            "[Window00]\r\ngauge00=A, 0, 0\nvisible=1\r\n", 0,
            "[Window00]\r\ngauge00=A, 0, 0\ngauge01=OXR.Frugalyzer, 5, 6\nvisible=1\r\n"
        ],
        ["[Window00]\rfile=a.bmp\r", 0, "[Window00]\rfile=a.bmp\rgauge00=OXR.Frugalyzer, 5, 6\r"],
        ["[Window00]", 0, "[Window00]\r\ngauge00=OXR.Frugalyzer, 5, 6"],
    ];
    for (const [input, section, expected] of cases)
        assert.equal(placed(input, section, 5, 6), expected, JSON.stringify(input));
});

test("a move changes X and Y alone: further fields, spacing and comment stay", () => {
    const further = panelFixtures.furtherFields;
    const cases = [
        [further, 0, further.replace("300, 40, 152", "10, 20, 152")],
        [
            further, 1,
            further.replace("gauge03=OXR.Frugalyzer, 300, 40, 152, 59 ; fuel computer\r\n", "")
                .replace(
                    "Stack, 0, 0\r\n", "Stack, 0, 0\r\ngauge01=OXR.Frugalyzer, 10, 20, 152, 59 ; fuel computer\r\n")
        ],
        [crlf("[Window00]", "gauge04=OXR.Frugalyzer"), 0, crlf("[Window00]", "gauge04=OXR.Frugalyzer, 10, 20")],
        [
            crlf("[Window00]", "gauge04=OXR.Frugalyzer , 7 ;x"), 0,
            crlf("[Window00]", "gauge04=OXR.Frugalyzer , 10, 20 ;x")
        ],
        [
            crlf("[Window00]", "gauge04 = OXR.Frugalyzer,a,  b  // c"), 0,
            crlf("[Window00]", "gauge04 = OXR.Frugalyzer,10,  20  // c")
        ],
    ];
    for (const [input, section, expected] of cases) assert.equal(placed(input, section, 10, 20), expected, input);
    const cfg = read(further);
    assert.equal(placeGauge(cfg, 0, 10, 20).line, "gauge03=OXR.Frugalyzer, 10, 20, 152, 59 ; fuel computer");
    assert.deepEqual(moveGauge(cfg, cfg.present[0].gauge, 0, 10, 20), placeGauge(cfg, 0, 10, 20).bytes);
});

test("the gauge in three windows: the save leaves one and says which it took out", () => {
    const three = panelFixtures.threeCopies;
    const cfg = read(three);
    const elsewhere = placeGauge(cfg, 2, 50, 60);
    assert.equal(
        shown(elsewhere.bytes),
        "[Window00]\r\n[Window01]\r\n[Window02]\r\ngauge00=A, 0, 0\r\ngauge01=OXR.Frugalyzer, 50, 60\r\n" +
            "[Window03]\r\nfile=gps.bmp\r\ngauge00=B, 0, 0");
    assert.deepEqual([elsewhere.moved.section.name, elsewhere.moved.gauge.lineNumber], ["Window00", 2]);
    assert.deepEqual(
        elsewhere.removed.map(({ section, line }) => [section.name, line]), [["Window01", 4], ["Window03", 10]]);
    const inPlace = placeGauge(cfg, 1, 50, 60);
    assert.equal(
        shown(inPlace.bytes),
        "[Window00]\r\n[Window01]\r\nGAUGE00 = oxr.frugalyzer, 50, 60 // old\r\n[Window02]\r\ngauge00=A, 0, 0\r\n" +
            "[Window03]\r\nfile=gps.bmp\r\ngauge00=B, 0, 0");
    assert.deepEqual(
        inPlace.removed.map(({ section, line }) => [section.name, line]), [["Window00", 2], ["Window03", 10]]);
});

test("a save that would pass 1 MB is refused in one line before any bytes are made", () => {
    const head = crlf("[Window00]", "gauge00=A, 0, 0");
    const filler = `;${" ".repeat(kMaxPanelCfgBytes - head.length - 10)}`;
    const cfg = readPanelCfg(bytes(head + filler), "big.cfg");
    assert.throws(
        () => placeGauge(cfg, 0, 1, 2),
        (error) => error instanceof PanelCfgError && !error.message.includes("\n") &&
            /^big\.cfg would be 1048\d{3} bytes with the gauge's line, over the 1 MB the page edits\. Add the gauge's line by hand in Notepad/
                .test(error.message));
});

test("a bitmap's file name finds the windows whose file…= keys name it, in any case and folder", () => {
    const cfg = read(crlf(
        "[Window00]", "file=Panel\\Main.BMP", "file_1024=main_1024.bmp", "[Window01]", "file_1024=main.bmp",
        "[Window02]", "file=radio.bmp"));
    const naming = (name) => windowsNaming(cfg, name).map(({ section, key }) => [section.name, key]);
    assert.deepEqual(naming("main.bmp"), [["Window00", "file"], ["Window01", "file_1024"]]);
    assert.deepEqual(naming("MAIN_1024.bmp"), [["Window00", "file_1024"]]);
    assert.deepEqual(naming("gps.bmp"), []);
});
