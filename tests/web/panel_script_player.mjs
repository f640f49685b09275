// The page's side of the same-answers test: plays a panel script (see
// panel_script.h) on the page's panel over the WebAssembly module, each
// session from a fresh load, and writes the same trace as the reference.

import {GaugeHost} from "../../web/core/host/gauge_host.js";
import {ModuleFile} from "../../web/core/host/gauge_module.js";
import {kFailureElectrical, Token} from "../../web/core/host/records.js";

const kBezelResourceId = 4096;
const kInstallWord = 1;

const hex = (v, digits) => (v >>> 0).toString(16).padStart(digits, "0");
const wordsOfHex = (text) => ({ high: parseInt(text.slice(0, 8), 16), low: parseInt(text.slice(8), 16) });
const hexOfWords = (w) => hex(w.high, 8) + hex(w.low, 8);

function quoted(text) {
    let out = "'";
    for (const c of text) {
        const code = c.charCodeAt(0);
        out += code >= 0x20 && code < 0x7f && c !== "\\" && c !== "'" ? c : `\\${hex(code, 2)}`;
    }
    return `${out}'`;
}

// compiled: the module's WebAssembly.Module; bitmap: the decoded bezel.
export function playScript(script, compiled, bitmap) {
    let trace = "";
    let host = null;
    const finish = () => {
        if (host !== null)
            for (const c of host.complaints) trace += `complaint ${c}\n`;
    };
    for (const line of script.split("\n")) {
        if (line.length === 0) continue;
        const [kind, first, second] = line.split(" ");
        switch (kind) {
            case "session":
                finish();
                host = new GaugeHost(new ModuleFile(compiled));
                host.addBitmapResource(kBezelResourceId, bitmap);
                trace += `${line}\n`;
                break;
            case "install":
                host.setVariableWords(Token.engineCount, wordsOfHex(first));
                host.start(kInstallWord);
                break;
            case "kill":
                host.stop();
                break;
            case "set":
                host.setVariableWords(Number(first), wordsOfHex(second));
                break;
            case "fail":
                host.setFailure(kFailureElectrical, first === "1");
                break;
            case "update":
                host.panelUpdate();
                trace += `update ${quoted(host.readout())} colour=${hex(host.textColour(), 8)} flow=${
                    hexOfWords(host.totalFlowWords)} ${host.textShown() ? "shown" : "dark"}\n`;
                break;
            case "click": {
                const handled = host.click(
                    parseInt(first, 16), Math.trunc(host.surface.width / 2), Math.trunc(host.surface.height / 2));
                trace += `click ${first} ${handled ? "handled" : "ignored"} colour=${hex(host.textColour(), 8)} flags=${
                    hex(host.imageFlags(host.text), 8)}\n`;
                break;
            }
            default:
                throw new Error(`panel script: unknown step "${line}"`);
        }
    }
    finish();
    return trace;
}
