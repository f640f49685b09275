// The page's side of the tests that compare it with the desk host: the
// WebAssembly module and the bezel of this build folder (OXR_WEB_BUILD), a
// panel over a fresh load of them, and the log of a profile flown on it,
// as `gaugehost --log` writes it.
import fs from "node:fs";
import path from "node:path";

import {decodeDib} from "../../web/core/bitmap/dib.js";
import {parseFlightProfile} from "../../web/core/flight/flight_profile.js";
import {flyProfile} from "../../web/core/flight/flight_run.js";
import {kLogHeader, logRow} from "../../web/core/flight/update_report.js";
import {GaugeHost} from "../../web/core/host/gauge_host.js";
import {compileGauge, ModuleFile} from "../../web/core/host/gauge_module.js";

export const build = process.env.OXR_WEB_BUILD;
export const gaugehost = path.join(build, "gaugehost");
export const compiled = compileGauge(fs.readFileSync(path.join(build, "OXR.Frugalyzer.wasm")));
export const bitmap = decodeDib(fs.readFileSync(path.join(build, "bezel.bmp")));

// The log of `profile` (parsed) flown on a fresh panel; `options` as flyProfile's.
export function pageLog(profile, options = {}) {
    const host = new GaugeHost(new ModuleFile(compiled));
    host.addBitmapResource(4096, bitmap);
    let log = kLogHeader;
    flyProfile(host, profile, (report) => {
        log += logRow(report);
    }, options);
    return log;
}

// What the desk host would do with the profile `text` read from `source`: its
// log ({status: 0, log}), or its one-line error ({status: 1, stderr}).
export function pageRun(text, source, options = {}) {
    try {
        return { status: 0, log: pageLog(parseFlightProfile(text, source), options) };
    } catch (error) {
        return { status: 1, stderr: `gaugehost: ${error.message}` };
    }
}
