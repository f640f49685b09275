// The page's side of the panel worker: each call a promise of its answer.
// Where the browser starts no worker (the page's own script carries the
// worker's), the same work runs on the page.

import * as assets from "../../assets.js";
import {WorkerCalls} from "../worker_calls.js";

import {errorOfRecord, panelWork} from "./panel_work.js";

function resultOfReply(data) {
    if (data.error) throw errorOfRecord(data.error);
    return data.result;
}

export class PanelReader {
    constructor() { this.calls = new WorkerCalls(assets.panelWorker, resultOfReply); }

    // given: bytes the page hands over (sent, not copied), or null.
    run(op, args, given = null) {
        const here = () => Promise.resolve().then(() => panelWork[op](...args));
        return this.calls.call({ op, args }, given ? [given.buffer] : [], here);
    }

    readCfg(bytes, name) { return this.run("cfg", [bytes, name]); }
    place(bytes, name, windowNumber, x, y) { return this.run("place", [bytes, name, windowNumber, x, y]); }
    remove(bytes, name, line) { return this.run("remove", [bytes, name, line]); }
    // The bitmap file's bytes are handed over: the page keeps only the pixels.
    readBitmap(bytes, name) { return this.run("bitmap", [bytes, name], bytes); }
}
