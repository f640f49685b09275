// A sample panel of the period for the page's tests and screenshot: its
// panel.cfg (Windows text: CRLF, comments, window titles, a window without
// gauges) and the main window's background bitmap, drawn here: a grey panel
// with three round instruments at the entries' positions and a radio strip.
import {bmpFile} from "./bmp_file.mjs";

export const samplePanelCfg = [
    "// Sample single-engine panel",
    "[Window Titles]",
    "Window00=Main Panel",
    "Window01=Funkger\xe4te (radios)",
    "",
    "[Window00]",
    "file=sample_panel.bmp",
    "size_mm=512",
    "position=7",
    "visible=1",
    "",
    "gauge00=Sample.Airspeed, 24, 24",
    "gauge01=Sample.Attitude, 200, 24",
    "gauge02=Sample.Altimeter, 376, 24",
    "",
    "[Window01]",
    "file=sample_radio.bmp",
    "size_mm=200",
    "",
].join("\r\n");

export const kSampleSize = {
    width: 512,
    height: 232
};
const kDials = [[24, 24], [200, 24], [376, 24]];
const kDialSide = 112;

function colourAt(x, y) {
    for (const [left, top] of kDials) {
        const dx = x - (left + kDialSide / 2) + 0.5;
        const dy = y - (top + kDialSide / 2) + 0.5;
        const r = Math.hypot(dx, dy);
        if (r < kDialSide / 2 - 6) {
            const angle = Math.atan2(dy, dx);
            const tick = r > kDialSide / 2 - 16 && Math.abs(Math.sin(angle * 6)) < 0.12;
            return tick ? [230, 230, 225] : [18, 19, 21];
        }
        if (r < kDialSide / 2) return [96, 99, 104];
    }
    if (y >= 156 && y < 214 && ((x >= 24 && x < 152) || (x >= 376 && x < 488))) return [28, 30, 33];
    const shade = 132 - Math.round((y * 40) / kSampleSize.height);
    return [shade, shade + 2, shade + 6];
}

export const samplePanelBitmap = () => bmpFile(kSampleSize.width, kSampleSize.height, colourAt, {bits: 24});
