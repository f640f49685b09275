// The page's side of the profile worker: a profile file read and parsed off
// the page's thread, a promise of the profile or of its one-line refusal.
// Where the browser starts no worker, the same reading runs on the page.

import * as assets from "../../assets.js";
import {ProfileError} from "../../core/flight/flight_profile.js";
import {kMostProfileBytes, readProfileFile} from "../../core/flight/profile_file.js";
import {WorkerCalls} from "../worker_calls.js";

function profileOfReply(data) {
    if (data.error) throw data.error.profile ? new ProfileError(data.error.message) : new Error(data.error.message);
    return data.profile;
}

export class ProfileReader {
    constructor() { this.calls = new WorkerCalls(assets.profileWorker, profileOfReply); }

    // file: a File or Blob with a name. One over the size limit is refused unread.
    async read(file) {
        if (!this.calls.running() || file.size > kMostProfileBytes) return readProfileFile(file);
        const name = file.name || "profile";
        const bytes = new Uint8Array(await file.arrayBuffer());
        return this.calls.call({ bytes, name }, [bytes.buffer], () => readProfileFile(file));
    }
}
