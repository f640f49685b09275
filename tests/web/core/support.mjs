// What the core tests share: the module and the bezel from this build folder.
import fs from "node:fs";
import path from "node:path";

import {decodeDib} from "../../../web/core/dib.js";
import {compileGauge, LoadedGauge} from "../../../web/core/gauge_module.js";
import {PanelHost} from "../../../web/core/panel_host.js";

export const build = process.env.OXR_WEB_BUILD;
export const wasmBytes = fs.readFileSync(path.join(build, "OXR.Frugalyzer.wasm"));
export const bezelBytes = fs.readFileSync(path.join(build, "bezel.bmp"));
export const compiled = compileGauge(wasmBytes);
export const bezel = decodeDib(bezelBytes);

// A panel over a fresh load of the gauge, with the bezel to load.
export function freshPanel() {
    const host = new PanelHost(new LoadedGauge(compiled));
    host.addBitmapResource(4096, bezel);
    return host;
}
