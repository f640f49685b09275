// The page: loads the gauge, its bezel and its font from assets.js, and wires
// the features together: the player (player/player.js) on the built-in
// flight, profiles opened and dropped, the installer, saving the readings,
// the release link, and the state kept in the address and for the next visit.

import * as assets from "../assets.js";
import {decodeDib} from "../core/bitmap/dib.js";
import {LiveFlight} from "../core/flight/live_flight.js";
import {compileGauge} from "../core/host/gauge_module.js";

import {bytesOfBase64} from "./base64.js";
import {download} from "./download.js";
import {routeDrops} from "./drop_routing.js";
import {PanelPlace} from "./installer/panel_place.js";
import {addReadoutFont, canvasRasteriser} from "./player/canvas_font.js";
import {followCockpitStrip} from "./player/cockpit_strip.js";
import {playOnSpace} from "./player/page_keys.js";
import {PageState} from "./player/page_state.js";
import {startPlayer} from "./player/player.js";
import {profileOpener} from "./player/profile_opening.js";
import {wireSaveReadings} from "./player/save_readings.js";
import {showReleaseLink} from "./release_link.js";

const kBezelResourceId = 4096;

const $ = (id) => document.getElementById(id);

// A task boundary, with no timer's clamping: through a channel of its own.
const taskChannel = new MessageChannel();
const waitingTasks = [];
taskChannel.port1.onmessage = () => waitingTasks.shift()();
const nextTask = () => new Promise((resolve) => {
    waitingTasks.push(resolve);
    taskChannel.port2.postMessage(null);
});

async function start() {
    // The font loads while the gauge is compiled and the page is built; the
    // first install measures text with it.
    const fontLoading = addReadoutFont(bytesOfBase64(assets.readoutFont));
    const live = new LiveFlight({
        compiled: compileGauge(bytesOfBase64(assets.gaugeModule)),
        bitmaps: new Map([[kBezelResourceId, decodeDib(bytesOfBase64(assets.bezelBitmap))]]),
        rasteriser: canvasRasteriser,
    });
    // The start in a few tasks, so that the page painted with the first frame
    // it was built with goes on drawing frames meanwhile.
    await nextTask();
    const player = await startPlayer({
        live,
        builtinText: assets.builtinProfile,
        fontLoading,
        nextTask,
        flownFile: (file) => pageState.flownFile(file),
    });
    const { view, chart, controls, frames, fly, say, shownTime, profileMessage, announcer } = player;
    const panelPlace = new PanelPlace($("panel-place"), live);

    // Profiles from the file picker or dropped on the page. A bad one is
    // refused with one line, and the flight that was playing goes on.
    // others: how many more files came with it, left unopened.
    const openProfile = profileOpener({ live, fly, say, flownFile: (file) => pageState.flownFile(file) });
    $("profile-file").addEventListener("change", (event) => {
        const file = event.target.files[0];
        event.target.value = "";
        if (file) openProfile(file);
    });
    document.addEventListener("dragover", (event) => {
        event.preventDefault();
        document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
    routeDrops({
        panelSection: $("panel-place"),
        openPanel: (files) => panelPlace.openFiles(files),
        openPanelDrop: (transfer) => panelPlace.drop(transfer),
        openFlight: openProfile,
        panelMessage: $("panel-message"),
        flightMessage: profileMessage,
    });

    wireSaveReadings({ button: $("save-log"), live, say, pause: nextTask, namedAfter: player.logNamedAfter });

    showReleaseLink(assets.version);
    // The sample flight from the page's own copy, so that it downloads from a file URL too.
    $("sample-profile").addEventListener("click", (event) => {
        event.preventDefault();
        download(assets.builtinProfile, assets.sampleProfileFile, "text/csv");
    });

    // For tests and the curious: the live flight and what the page shows.
    globalThis.oxrPage = {
        live,
        view,
        chart,
        controls,
        panelPlace,
        state: () => ({
            readout: live.host.readout(),
            colour: live.host.textColour(),
            shown: live.host.textShown(),
            time: live.now(),
            playing: live.playing,
            scale: view.scale,
            updates: live.flown(),
            box: live.host.textBox(),
            draws: view.draws,
            frames: frames.frames,
            clicks: live.recordedClicks().length,
            ahead: live.workedAhead(),
            announcements: announcer.said,
        }),
    };

    // The last visit's flight and clicks, the address's fragment, the strip and the Space key.
    const pageState = new PageState({
        live,
        view,
        openFlight: openProfile,
        changed: player.changed,
        shownTime,
        note: $("page-note"),
        keepBox: $("keep-flight"),
    });
    await pageState.restore();
    followCockpitStrip({ strip: $("cockpit"), canvas: $("gauge"), scale: $("scale"), note: $("scale-note") });
    playOnSpace($("play"));

    live.advance(0);
    player.show();
    player.wake();
}

// The page as built runs this once the browser has painted the first frame
// it was built with (build-site.mjs).
start().catch((error) => {
    console.error(error);
    const message = document.getElementById("profile-message");
    if (message) message.textContent = `The page could not start: ${error.message}`;
});
