// The page: loads the gauge, the bezel, the font and the built-in flight from
// assets.js, flies the flight live and ties the controls to it.

import * as assets from "../assets.js";
import {clockText} from "../core/clock_text.js";
import {decodeDib} from "../core/dib.js";
import {parseFlightProfile, ProfileError} from "../core/flight_profile.js";
import {compileGauge} from "../core/gauge_module.js";
import {LiveFlight} from "../core/live_flight.js";
import {readProfileFile} from "../core/profile_file.js";
import {colourName, logFileName} from "../core/update_report.js";

import {bytesOfBase64} from "./base64.js";
import {addReadoutFont, canvasRasteriser} from "./canvas_font.js";
import {FlightChart} from "./chart.js";
import {followCockpitStrip} from "./cockpit_strip.js";
import {Controls} from "./controls.js";
import {download} from "./download.js";
import {routeDrops} from "./drop_routing.js";
import {GaugeView} from "./gauge_view.js";
import {playOnSpace} from "./page_keys.js";
import {clicksGone, holdStillIfAsked, PageState} from "./page_state.js";
import {PanelPlace} from "./panel_place.js";
import {showReleaseLink} from "./release_link.js";

const kBezelResourceId = 4096;
const kBuiltinName = "built-in profile";
// A click after the flight's end has no update of the flight to come before: it only shows.
const kClickAfterEnd =
    "The flight has ended: your click shows on the gauge but is not kept in the flight or in the saved readings. Play starts the flight again.";

const $ = (id) => document.getElementById(id);

async function start() {
    // The font loads while the gauge is compiled and the page is built; the
    // first install measures text with it.
    const fontLoading = addReadoutFont(bytesOfBase64(assets.readoutFont));
    const live = new LiveFlight({
        compiled: compileGauge(bytesOfBase64(assets.gaugeModule)),
        bitmaps: new Map([[kBezelResourceId, decodeDib(bytesOfBase64(assets.bezelBitmap))]]),
        rasteriser: canvasRasteriser,
    });
    const builtin = parseFlightProfile(assets.builtinProfile, kBuiltinName);
    const view = new GaugeView($("gauge"), live);
    const slider = $("time-slider");
    const profileMessage = $("profile-message");
    let flightName = "";
    let logNamedAfter = "";  // the saved log's name is made when it is saved: its pattern is slow to build
    let chartDue = true;
    let firstReadout = null;

    // One line, however long the offending field was.
    const say = (text, good = false) => {
        profileMessage.textContent = text.length > 300 ? `${text.slice(0, 300)}…` : text;
        profileMessage.classList.toggle("good", good);
    };

    const fly = (profile, name, logAs = name) => {
        live.load(profile);
        awaitedSeek = null;
        flightName = name;
        logNamedAfter = logAs;
        slider.min = String(live.start());
        slider.max = String(live.end());
        slider.step = "any";
        chartDue = true;
        holdStillIfAsked(live);
        wake();
    };

    // Where the flight stands, or is going to once a waiting seek lands.
    const shownTime = () => awaitedSeek ?? live.now();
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
        setText($("speed-source"), shown ? `in ${colourName(live.host.textColour())}` : "");
        setText($("flight-name"), flightName);
        setText(
            $("flight-time"),
            `${clockText(shownTime())} of ${clockText(live.end())}${
                awaitedSeek !== null ? ", working out the flight…" :
                    live.playing     ? "" :
                    live.finished()  ? ", ended" :
                                       ", paused"}`);
        setText($("play"), live.playing ? "Pause" : "Play");
        if (slider.value !== String(shownTime())) slider.value = String(shownTime());
        setAttribute(slider, "aria-valuetext", clockText(shownTime()));
        const clicks = live.recordedClicks().length;
        setText($("click-count"), clicks === 0 ? "" : `Your clicks in this flight: ${clicks}.`);
        if ($("clear-clicks").hidden !== (clicks === 0)) $("clear-clicks").hidden = clicks === 0;
        if (!live.finished() && profileMessage.textContent === kClickAfterEnd) say("");  // true no longer
    };

    live.onUpdate((report) => {
        if (report !== null) chartDue = true;
        wake();  // drawn in the frame under way while playing, in one of its own while not
        if (firstReadout === null && report !== null) {
            firstReadout = report.readout;
            view.render();
            performance.mark("oxr-first-readout");
            document.body.dataset.firstReadout = firstReadout;
        }
    });

    // The page draws only while the flight plays, and once for each change while it does not.
    let framePending = false;
    let last = 0;
    let lastSlow = 0;
    let frames = 0;
    let workPending = false;
    let awaitedSeek = null;  // flight time of a seek waiting for the flight to be worked out up to it
    // Slices come one after another through a channel: chained timers would wait 4 ms between them.
    const workChannel = new MessageChannel();
    workChannel.port1.onmessage = () => workAhead();
    // The flight is worked out ahead in slices between frames, until it all is.
    const workAhead = () => {
        workPending = false;
        if (live.workAhead(8)) scheduleWork();
        if (awaitedSeek !== null && live.seekIsQuick(awaitedSeek)) seek(awaitedSeek);
    };
    const scheduleWork = () => {
        if (workPending || live.workedAhead()) return;
        workPending = true;
        workChannel.port2.postMessage(null);
    };
    const frame = (now) => {
        ++frames;
        const seconds = Math.min(0.25, Math.max(0, (now - last) / 1000));
        last = now;
        // A playing flight holds while a seek waits, and plays on from where it lands.
        if (awaitedSeek === null) live.advance(seconds);
        show();
        if (!live.playing || now - lastSlow > 250) {
            lastSlow = now;
            controls.refresh();
            if (chartDue) {
                chart.setFlight(live.chartSamples(), live.start(), live.end());
                chartDue = false;
            }
            chart.setTime(shownTime());
        }
        if (live.playing)
            requestAnimationFrame(frame);
        else
            framePending = false;
    };
    // Something changed: one frame, and frames on while playing.
    function wake() {
        scheduleWork();
        if (framePending) return;
        framePending = true;
        last = performance.now();
        requestAnimationFrame(frame);
    }

    view.setScale(Number($("scale").value));
    if (fontLoading !== null) await fontLoading;
    fly(builtin, "The built-in flight", "built-in-flight");
    // The first readout, before the rest of the page is wired; the frame that
    // wake() asks for comes after it is.
    live.advance(0);
    const chart = new FlightChart($("chart"), $("chart-point"));
    const controls = new Controls($("controls"), $("control-message"), live);
    const panelPlace = new PanelPlace($("panel-place"), live);

    // Clicks on the gauge and the two buttons.
    $("left-click").addEventListener("click", () => view.clickMiddle(0x20000000));
    $("right-click").addEventListener("click", () => view.clickMiddle(0x80000000));
    live.onClick(({ taken, kept }) => {
        if (taken && !kept && live.finished()) say(kClickAfterEnd);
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
    // A seek beyond the flight worked out ahead waits for it, in slices
    // between frames, so that the page answers meanwhile; the last one asked wins.
    const seek = (t) => {
        awaitedSeek = live.seekIsQuick(t) ? null : t;
        if (awaitedSeek !== null) {
            wake();  // shows the time it is going to, and works on
            return;
        }
        live.seek(t);
        chartDue = true;
        wake();
    };
    slider.addEventListener("input", () => seek(Number(slider.value)));
    // Arrow keys step a second, Page Up and Page Down a minute, whatever the flight's length.
    const kSliderSteps = { ArrowLeft: -1, ArrowDown: -1, ArrowRight: 1, ArrowUp: 1, PageDown: -60, PageUp: 60 };
    slider.addEventListener("keydown", (event) => {
        const step = kSliderSteps[event.key];
        if (step === undefined) return;
        event.preventDefault();
        seek(Math.min(live.end(), Math.max(live.start(), (awaitedSeek ?? live.now()) + step)));
    });
    $("builtin").addEventListener("click", async () => {
        const clicks = live.recordedClicks().length;
        fly(builtin, "The built-in flight", "built-in-flight");
        say(`Flying the built-in flight.${clicksGone(clicks)}${await pageState.flownFile(null)}`, true);
    });

    // Profiles from the file picker or dropped on the page. A bad one is
    // refused with one line, and the flight that was playing goes on.
    // others: how many more files came with it, left unopened.
    const openProfile = async (file, others = 0) => {
        const unopened = others === 0 ?
            "" :
            ` ${
                others === 1 ? "One more file was" :
                               `${others} more files were`} dropped and not opened: one profile at a time.`;
        try {
            const profile = await readProfileFile(file);
            const clicks = live.recordedClicks().length;
            fly(profile, file.name);
            const kept = await pageState.flownFile(file);
            say(`Flying ${file.name}: ${profile.times.length} rows, ${clockText(live.end() - live.start())}.${
                    unopened}${clicksGone(clicks)}${kept}`,
                true);
            return true;
        } catch (error) {
            say((error instanceof ProfileError ? error.message : `${file.name}: cannot be read (${error.message})`) +
                unopened);
            return false;
        }
    };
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
        openPanel: (files) => panelPlace.dropped(files),
        openFlight: openProfile,
        panelMessage: $("panel-message"),
        flightMessage: profileMessage,
    });

    $("save-log").addEventListener("click", () => download(live.logText(), logFileName(logNamedAfter), "text/csv"));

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
            frames,
            clicks: live.recordedClicks().length,
            ahead: live.workedAhead(),
            seeking: awaitedSeek !== null,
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

start().catch((error) => {
    console.error(error);
    const message = document.getElementById("profile-message");
    if (message) message.textContent = `The page could not start: ${error.message}`;
});
