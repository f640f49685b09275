// The "Save the readings" button: the flight's log made in pieces between
// which the page answers, each piece folded into a Blob as it comes, the
// message telling how far it has got once a save lasts, then offered as a
// file named after the profile.

import {logFileName} from "../../core/flight/update_report.js";
import {BlobOfPieces, download} from "../download.js";

const kQuietMs = 200;  // a save shorter than this says nothing

// button: the save button; live: the LiveFlight; say(text, good): the message line;
// pause(): awaited between pieces; namedAfter(): the name the file is named after.
export function wireSaveReadings({button, live, say, pause, namedAfter}) {
    button.addEventListener("click", async () => {
        if (button.disabled) return;
        button.disabled = true;
        let told = false;
        const begun = performance.now();
        try {
            const blob = new BlobOfPieces("text/csv");
            await live.logInSlices({
                pause,
                progress: (fraction) => {
                    if (!told && performance.now() - begun < kQuietMs) return;
                    told = true;
                    say(`Saving the readings… ${Math.floor(fraction * 100)} %`, true);
                },
                sink: (piece) => blob.add(piece),
            });
            download(blob.whole(), logFileName(namedAfter()));
            if (told) say("The readings are saved.", true);
        } finally {
            button.disabled = false;
        }
    });
}
