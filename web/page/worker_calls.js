// A worker of the page's, started from the script text the page carries,
// and the calls made to it, each a promise of its answer. Where the browser
// starts no worker, or the worker cannot run, every call (those waiting and
// all later ones) runs on the page instead, with the same answer.

function startWorker(source) {
    if (!source || typeof Worker !== "function") return null;
    try {
        return new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
    } catch {
        return null;
    }
}

export class WorkerCalls {
    // source: the worker's script, or empty for none. answerOf(data): a call's result from the worker's
    // reply {id, ...}, or throws the error the reply tells.
    constructor(source, answerOf) {
        this.worker = startWorker(source);
        this.waiting = new Map();  // id -> {resolve, reject, retry}
        this.nextId = 0;
        this.worker?.addEventListener("message", ({ data }) => {
            const { resolve, reject } = this.waiting.get(data.id);
            this.waiting.delete(data.id);
            try {
                resolve(answerOf(data));
            } catch (error) {
                reject(error);
            }
        });
        this.worker?.addEventListener("error", (event) => {
            event.preventDefault();
            this.worker = null;
            for (const [, call] of this.waiting) call.retry();
            this.waiting.clear();
        });
    }

    running() { return this.worker !== null; }

    // message: what the worker is sent (its id added); transfer: the buffers handed over, not copied;
    // here(): the same work on the page, a promise.
    call(message, transfer, here) {
        if (!this.worker) return here();
        return new Promise((resolve, reject) => {
            const id = this.nextId++;
            this.waiting.set(id, { resolve, reject, retry: () => here().then(resolve, reject) });
            this.worker.postMessage({ id, ...message }, transfer);
        });
    }
}
