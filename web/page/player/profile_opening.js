// Opening a profile the pilot picked or dropped: read off the page's thread,
// then flown and told in one line, or refused in one line with the flight
// that was open left as it was. Of two opened one after the other the last
// one asked wins, however long the first takes to read.

import {clockText} from "../../core/flight/clock_text.js";
import {ProfileError} from "../../core/flight/flight_profile.js";

import {clicksGone} from "./page_state.js";
import {ProfileReader} from "./profile_reader.js";

// live: the LiveFlight; fly(profile, name): flies it; say(text, good): the
// message line; flownFile(file): keeps it for the next visit, a note back.
// Returns open(file, others): whether it is flown; `others` files came with it, left unopened.
export function profileOpener({live, fly, say, flownFile}) {
    const reader = new ProfileReader();
    let asked = 0;
    return async (file, others = 0) => {
        const unopened = others === 0 ?
            "" :
            ` ${
                others === 1 ? "One more file was" :
                               `${others} more files were`} dropped and not opened: one profile at a time.`;
        const mine = ++asked;
        try {
            const profile = await reader.read(file);
            if (mine !== asked) return false;  // another was asked for meanwhile
            const clicks = live.recordedClicks().length;
            fly(profile, file.name);
            const kept = await flownFile(file);
            say(`Flying ${file.name}: ${profile.times.length} rows, ${clockText(live.end() - live.start())}.${
                    unopened}${clicksGone(clicks)}${kept}`,
                true);
            return true;
        } catch (error) {
            if (mine !== asked) return false;
            say((error instanceof ProfileError ? error.message : `${file.name}: cannot be read (${error.message})`) +
                unopened);
            return false;
        }
    };
}
