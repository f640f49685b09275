// The worker that reads a flight profile off the page's thread, so that a
// profile of millions of rows never holds the page: web/core/flight/profile_file.js
// here, the parsed profile handed back with its columns moved, not copied.
// build-site.mjs bundles it on its own.

import {ProfileError} from "../../core/flight/flight_profile.js";
import {profileOfBytes} from "../../core/flight/profile_file.js";

self.onmessage = ({ data: { id, bytes, name } }) => {
    try {
        const profile = profileOfBytes(bytes, name);
        const moved = [profile.times.buffer, profile.values.buffer, profile.electricalFailure.buffer];
        self.postMessage({ id, profile }, moved);
    } catch (error) {
        self.postMessage({ id, error: { message: error.message, profile: error instanceof ProfileError } });
    }
};
