// The page: loads the gauge, the bezel, the font and the built-in flight from
// assets.js, flies the flight live and ties the controls to it.

import * as assets from "../assets.js";
import {decodeDib} from "../core/bitmap/dib.js";
import {clockText} from "../core/flight/clock_text.js";
import {parseFlightProfile} from "../core/flight/flight_profile.js";
import {LiveFlight} from "../core/flight/live_flight.js";
import {colourName} from "../core/flight/update_report.js";
import {compileGauge} from "../core/host/gauge_module.js";

import {bytesOfBase64} from "./base64.js";
import {download} from "./download.js";
import {routeDrops} from "./drop_routing.js";
import {PanelPlace} from "./installer/panel_place.js";
import {Announcer, speedWords} from "./player/announcer.js";
import {addReadoutFont, canvasRasteriser} from "./player/canvas_font.js";
import {FlightChart} from "./player/chart.js";
import {followCockpitStrip} from "./player/cockpit_strip.js";
import {Controls} from "./player/controls.js";
import {FrameLoop} from "./player/frame_loop.js";
import {GaugeView} from "./player/gauge_view.js";
import {playOnSpace} from "./player/page_keys.js";
import {clicksGone, holdStillIfAsked, PageState} from "./player/page_state.js";
import {profileOpener} from "./player/profile_opening.js";
import {wireSaveReadings} from "./player/save_readings.js";
import {showReleaseLink} from "./release_link.js";

const kBezelResourceId = 4096;
const kBuiltinName = "built-in profile";
// A click after the flight's end has no update of the flight to come before: it only shows.
const kClickAfterEnd =
    "The flight has ended: your click shows on the gauge but is not kept in the flight or in the saved readings. Play starts the flight again.";

const $ = (id) => document.getElementById(id);

// A task boundary, with no timer's clamping: through a channel of its own.
const taskChannel = new MessageChannel();
const waitingTasks = [];
taskChannel.port1.onmessage = () => waitingTasks.shift()();
const nextTask = () => new Promise((resolve) => {
    waitingTasks.push(resolve);
    taskChannel.port2.postMessage(null);
});

// What the time's line adds for each state of the player.
const kStateWords = {
    playing: "",
    paused: ", paused",
    ended: ", ended"
};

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
    const builtin = parseFlightProfile(assets.builtinProfile, kBuiltinName);
    const view = new GaugeView($("gauge"), live);
    const slider = $("time-slider");
    const profileMessage = $("profile-message");
    let sliderWidth = slider.clientWidth;
    let sliderPixel = -1;
    new ResizeObserver(([entry]) => {
        sliderWidth = entry.contentRect.width;
    }).observe(slider);
    let flightName = "";
    let logNamedAfter = "";  // the saved log's name is made when it is saved: its pattern is slow to build
    let chartDue = true;
    let firstReadout = null;
    const announcer = new Announcer($("announcer"));
    let updatesShown = 0;  // the gauge's updates, flown or made to show a change: what the announcer waits for

    // One line, however long the offending field was.
    const say = (text, good = false) => {
        profileMessage.textContent = text.length > 300 ? `${text.slice(0, 300)}…` : text;
        profileMessage.classList.toggle("good", good);
    };

    const fly = (profile, name, logAs = name) => {
        live.load(profile);
        announcer.forget();
        flightName = name;
        logNamedAfter = logAs;
        slider.min = String(live.start());
        slider.max = String(live.end());
        slider.step = "any";
        // The thumb at the new flight's start, not where the last one left it (clamped to the new end).
        slider.value = String(live.start());
        sliderPixel = -1;
        chartDue = true;
        holdStillIfAsked(live);
        wake();
    };

    const shownTime = () => live.shownTime();
    // Text and attributes written only when they change: a write of the same
    // text still costs the browser a layout, and the page shows them every frame.
    const setText = (element, text) => {
        if (element.textContent !== text) element.textContent = text;
    };
    const setAttribute = (element, name, value) => {
        if (element.getAttribute(name) !== value) element.setAttribute(name, value);
    };
    const show = () => {
        view.render();
        const readout = live.host.readout();
        const shown = live.host.textShown();
        setText($("readout"), shown ? readout : "(dark: electrical failure)");
        setText($("speed-source"), shown ? `, ${speedWords(colourName(live.host.textColour()))}` : "");
        setText($("flight-name"), flightName);
        setText(
            $("flight-time"), `${clockText(shownTime())} of ${clockText(live.end())}${kStateWords[live.state.name]}`);
        setText($("play"), live.playing ? "Pause" : "Play");
        // While playing, the slider moves only when its thumb moves by a pixel.
        const pixel =
            Math.round(((shownTime() - live.start()) / Math.max(1e-9, live.end() - live.start())) * sliderWidth);
        if (slider.value !== String(shownTime()) && (pixel !== sliderPixel || !live.playing)) {
            slider.value = String(shownTime());
            sliderPixel = pixel;
        }
        setAttribute(slider, "aria-valuetext", clockText(shownTime()));
        const clicks = live.recordedClicks().length;
        setText($("click-count"), clicks === 0 ? "" : `Your clicks in this flight: ${clicks}.`);
        if ($("clear-clicks").hidden !== (clicks === 0)) $("clear-clicks").hidden = clicks === 0;
        if (!live.finished() && profileMessage.textContent === kClickAfterEnd) say("");  // true no longer
        announcer.follow({ readout, colour: live.host.textColour(), shown }, updatesShown, false);
    };

    live.onUpdate((report) => {
        ++updatesShown;
        wake();  // drawn in the frame under way while playing, in one of its own while not
        if (firstReadout === null && report !== null) {
            firstReadout = report.readout;
            show();  // the first readout's picture and texts on the page when it is told, whenever it comes
            document.body.dataset.firstReadout = firstReadout;
        }
    });

    // The page draws only while the flight plays, and once for each change while it does not.
    let lastSlow = 0;
    const frames = new FrameLoop(live, (now) => {
        show();
        // A new flight, or one changed by a click, is charted in the frame that shows it.
        if (chartDue) {
            chart.setFlight(live.chartSamples(), live.start(), live.end(), live.workedTo());
            chartDue = false;
        }
        if (!live.playing || now - lastSlow > 250) {
            lastSlow = now;
            controls.refresh();
            chart.setTime(shownTime());
        }
    });
    // Keyframes are made ahead in slices between frames until all are (a
    // profile may click at every row), the chart drawn again a few times a
    // second as they come and once they all are.
    const workChannel = new MessageChannel();
    let workPending = false;
    let lastWorkShown = 0;
    workChannel.port1.onmessage = () => {
        workPending = false;
        const left = live.workAhead(8);
        if (left) scheduleWork();
        const now = performance.now();
        if (!left || now - lastWorkShown > 250) {
            lastWorkShown = now;
            chartDue = true;
            frames.wake();
        }
    };
    const scheduleWork = () => {
        if (workPending || live.workedAhead()) return;
        workPending = true;
        workChannel.port2.postMessage(null);
    };
    const wake = () => {
        scheduleWork();
        frames.wake();
    };

    view.setScale(Number($("scale").value));
    const chart = new FlightChart($("chart"), $("chart-point"), {
        onSeek: (t) => {
            announcer.ask();
            seek(t);
        },
        onRead: (text) => announcer.say(text),
    });
    const controls = new Controls($("controls"), $("control-message"), live);
    const panelPlace = new PanelPlace($("panel-place"), live);
    await (fontLoading ?? nextTask());
    fly(builtin, "The built-in flight", "built-in-flight");
    await nextTask();
    // The first readout (if no frame has flown it yet), before the rest of the page is wired.
    live.advance(0);

    // Clicks on the gauge and the two buttons.
    $("left-click").addEventListener("click", () => view.clickMiddle(0x20000000));
    $("right-click").addEventListener("click", () => view.clickMiddle(0x80000000));
    live.onClick(({ taken, kept }) => {
        if (kept) chartDue = true;  // the flight after the click is another
        if (taken && !kept && live.finished()) say(kClickAfterEnd);
        announcer.ask(live.playing ? updatesShown : -1);  // while playing the click shows at the next update
    });
    $("scale").addEventListener("change", (event) => {
        view.setScale(Number(event.target.value));
        wake();
    });
    $("clear-clicks").addEventListener("click", () => {
        const clicks = live.recordedClicks().length;
        if (live.clearClicks())
            say(`${clicks === 1 ? "Your click is" : `Your ${clicks} clicks are`} taken out of the flight.`, true);
        chartDue = true;
        wake();
    });

    // The player.
    $("play").addEventListener("click", () => {
        if (live.playing) {
            live.pause();
            announcer.ask();
        } else {
            if (live.onOwnValues()) controls.say("");
            live.play();
            chartDue = true;
        }
        wake();
    });
    for (const radio of document.querySelectorAll("input[name=speed]")) {
        radio.addEventListener("change", () => live.setSpeed(Number(radio.value)));
    }
    // A seek lands at once, at any length.
    const seek = (t) => {
        live.requestSeek(t);
        wake();
    };
    slider.addEventListener("input", () => {
        announcer.hush();
        seek(Number(slider.value));
    });
    // The readout read out once the slider is let go, and on the key A.
    const askReadout = () => {
        announcer.ask();
        wake();
    };
    slider.addEventListener("change", askReadout);
    view.onAskReadout = askReadout;
    // Arrow keys step a second, Page Up and Page Down a minute, whatever the flight's length.
    const kSliderSteps = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1, PageDown: -60, PageUp: 60 };
    slider.addEventListener("keydown", (event) => {
        const step = kSliderSteps[event.key];
        if (step === undefined) return;
        event.preventDefault();
        announcer.ask();
        seek(Math.min(live.end(), Math.max(live.start(), live.shownTime() + step)));
    });
    $("builtin").addEventListener("click", async () => {
        const clicks = live.recordedClicks().length;
        fly(builtin, "The built-in flight", "built-in-flight");
        say(`Flying the built-in flight.${clicksGone(clicks)}${await pageState.flownFile(null)}`, true);
    });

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

    wireSaveReadings({ button: $("save-log"), live, say, pause: nextTask, namedAfter: () => logNamedAfter });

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
            seeking: false,
            announcements: announcer.said,
        }),
    };

    // The last visit's flight and clicks, the address's fragment, the strip and the Space key.
    const pageState = new PageState({
        live,
        view,
        openFlight: openProfile,
        changed: () => {
            chartDue = true;
            wake();
        },
        shownTime,
        note: $("page-note"),
        keepBox: $("keep-flight"),
    });
    await pageState.restore();
    followCockpitStrip({ strip: $("cockpit"), canvas: $("gauge"), scale: $("scale"), note: $("scale-note") });
    playOnSpace($("play"));

    live.advance(0);
    show();
    wake();
}

// The page as built runs this once the browser has painted the first frame
// it was built with (build-site.mjs).
start().catch((error) => {
    console.error(error);
    const message = document.getElementById("profile-message");
    if (message) message.textContent = `The page could not start: ${error.message}`;
});
