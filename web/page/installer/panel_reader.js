// The page's side of the panel worker: each call a promise of its answer.
// Where the browser starts no worker (the page's own script carries the
// worker's), the same work runs on the page.

import * as assets from "../../assets.js";

import {errorOfRecord, panelWork} from "./panel_work.js";

function startWorker() {
    if (!assets.panelWorker || typeof Worker !== "function") return null;
    try {
        const url = URL.createObjectURL(new Blob([assets.panelWorker], { type: "text/javascript" }));
        return new Worker(url);
    } catch {
        return null;
    }
}

export class PanelReader {
    constructor() {
        this.worker = startWorker();
        this.waiting = new Map();
        this.nextId = 0;
        this.worker?.addEventListener("message", ({ data }) => {
            const { resolve, reject } = this.waiting.get(data.id);
            this.waiting.delete(data.id);
            if (data.error)
                reject(errorOfRecord(data.error));
            else
                resolve(data.result);
        });
        // A worker that cannot run: the waiting calls and all later ones on the page.
        this.worker?.addEventListener("error", (event) => {
            event.preventDefault();
            this.worker = null;
            for (const [, call] of this.waiting) call.retry();
            this.waiting.clear();
        });
    }

    // given: bytes the page hands over (sent, not copied), or null.
    run(op, args, given = null) {
        const here = () => Promise.resolve().then(() => panelWork[op](...args));
        if (!this.worker) return here();
        return new Promise((resolve, reject) => {
            const id = this.nextId++;
            this.waiting.set(id, { resolve, reject, retry: () => here().then(resolve, reject) });
            this.worker.postMessage({ id, op, args }, given ? [given.buffer] : []);
        });
    }

    readCfg(bytes, name) { return this.run("cfg", [bytes, name]); }
    place(bytes, name, windowNumber, x, y) { return this.run("place", [bytes, name, windowNumber, x, y]); }
    remove(bytes, name, line) { return this.run("remove", [bytes, name, line]); }
    // The bitmap file's bytes are handed over: the page keeps only the pixels.
    readBitmap(bytes, name) { return this.run("bitmap", [bytes, name], bytes); }
}
