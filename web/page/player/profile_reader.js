// The page's side of the profile worker: a profile file read and parsed off
// the page's thread, a promise of the profile or of its one-line refusal.
// Where the browser starts no worker, the same reading runs on the page.

import {ProfileError} from "../../core/flight/flight_profile.js";
import {kMostProfileBytes, readProfileFile} from "../../core/flight/profile_file.js";
import * as assets from "../assets.js";

function startWorker() {
    if (!assets.profileWorker || typeof Worker !== "function") return null;
    try {
        return new Worker(URL.createObjectURL(new Blob([assets.profileWorker], { type: "text/javascript" })));
    } catch {
        return null;
    }
}

export class ProfileReader {
    constructor() {
        this.worker = startWorker();
        this.waiting = new Map();
        this.nextId = 0;
        this.worker?.addEventListener("message", ({ data }) => {
            const { resolve, reject } = this.waiting.get(data.id);
            this.waiting.delete(data.id);
            if (data.error)
                reject(data.error.profile ? new ProfileError(data.error.message) : new Error(data.error.message));
            else
                resolve(data.profile);
        });
        // A worker that cannot run: the waiting reads and all later ones on the page.
        this.worker?.addEventListener("error", (event) => {
            event.preventDefault();
            this.worker = null;
            for (const [, read] of this.waiting) read.retry();
            this.waiting.clear();
        });
    }

    // file: a File or Blob with a name. One over the size limit is refused unread.
    async read(file) {
        if (!this.worker || file.size > kMostProfileBytes) return readProfileFile(file);
        const name = file.name || "profile";
        const bytes = new Uint8Array(await file.arrayBuffer());
        return new Promise((resolve, reject) => {
            const id = this.nextId++;
            this.waiting.set(id, { resolve, reject, retry: () => readProfileFile(file).then(resolve, reject) });
            this.worker.postMessage({ id, bytes, name }, [bytes.buffer]);
        });
    }
}
