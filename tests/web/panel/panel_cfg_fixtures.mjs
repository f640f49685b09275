// panel.cfg files shaped as pilots have them, one per way the simulator's
// reading differs from a plain one, as latin-1 strings (a character a byte).
// The reading tests look at each; the save test places, moves and removes the
// gauge in each of them.
export const crlf = (...lines) => lines.flat().map((line) => `${line}\r\n`).join("");
// A fixture's text as the file's bytes.
export const bytes = (text) => Uint8Array.from(Buffer.from(text, "latin1"));

export const panelFixtures = {
    // Notepad's "UTF-8" save: the mark before the first section.
    byteOrderMark: `\xef\xbb\xbf${
        crlf(
            "[Window00]", "file=main.bmp", "gauge00=Cessna.Clock, 5, 5", "gauge01=OXR.Frugalyzer, 10, 20", "",
            "[Window01]", "file=radio.bmp", "gauge00=Radio.Stack, 0, 0")}`,
    // A window twice, in another case the second time.
    duplicateWindow: crlf(
        "[Window Titles]", "Window00=Main", "Window01=Radios", "", "[Window00]", "file=main.bmp",
        "gauge00=Cessna.Clock, 5, 5", "visible=1", "", "[Window01]", "file=radio.bmp", "", "[window00]",
        "file=other.bmp", "gauge00=Other.Gauge, 1, 1"),
    // Bitmaps for each screen size, and a window with only file_1024=.
    bitmapKeys: crlf(
        "[Window00]", "file=main_640.bmp", "file_1024=main_1024.bmp", "FILE_1280 = main_1280.bmp ; big", "filename=x",
        "gauge00=A, 0, 0", "[Window01]", "file_1024=radio_1024.bmp"),
    // Line ends of three kinds, and a last line without one.
    mixedLineEnds: "[Window00]\r\ngauge00=A, 0, 0\ngauge01=B, 1, 1\r\nvisible=1\n[Window01]\rsize_mm=200\nlast=1",
    // The gauge's entry with its width and height after X and Y, and a comment.
    furtherFields: crlf(
        "[Window00]", "gauge00=Cessna.Clock, 5, 5", "gauge03=OXR.Frugalyzer, 300, 40, 152, 59 ; fuel computer",
        "[Window01]", "gauge00=Radio.Stack, 0, 0"),
    // The gauge in three windows, the last line without a line end.
    threeCopies:
        "[Window00]\r\ngauge00=OXR.Frugalyzer, 1, 1\r\n[Window01]\r\nGAUGE00 = oxr.frugalyzer, 2, 2 // old\r\n" +
        "[Window02]\r\ngauge00=A, 0, 0\r\n[Window03]\r\nfile=gps.bmp\r\ngauge00=B, 0, 0\r\ngauge01=OXR.Frugalyzer, 3, 3",
    // Runs of blanks, commas and comment marks, and an entry of the name alone.
    hostileRuns: crlf(
        "[Window00]", `gauge00=A${" ".repeat(3000)}x`, `gauge01=B${",".repeat(3000)}`, `gauge02=C ${";".repeat(3000)}`,
        `gauge03=D ${"//".repeat(3000)}`, "gauge04=OXR.Frugalyzer", "[Window01]", `file=${" ".repeat(3000)}`),
};
