// The page: loads the gauge, the bezel, the font and the built-in flight from
// assets.js, flies the flight live and ties the controls to it.

import * as assets from "../assets.js";
import {decodeDib} from "../core/dib.js";
import {parseFlightProfile, ProfileError} from "../core/flight_profile.js";
import {compileGauge} from "../core/gauge_module.js";
import {LiveFlight} from "../core/live_flight.js";
import {readProfileFile} from "../core/profile_file.js";
import {colourName} from "../core/update_report.js";

import {bytesOfBase64} from "./base64.js";
import {addReadoutFont, canvasRasteriser} from "./canvas_font.js";
import {FlightChart} from "./chart.js";
import {Controls} from "./controls.js";
import {GaugeView} from "./gauge_view.js";
import {PanelPlace} from "./panel_place.js";
import {showReleaseLink} from "./release_link.js";

const kBezelResourceId = 4096;
const kBuiltinName = "built-in profile";

const $ = (id) => document.getElementById(id);

// Offers text as a download.
function saveText(text, name) {
    const url = URL.createObjectURL(new Blob([text], { type: "text/csv" }));
    const link = Object.assign(document.createElement("a"), { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}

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
    let sliderHeld = false;
    let chartDue = true;
    let firstReadout = null;

    // One line, however long the offending field was.
    const say = (text, good = false) => {
        profileMessage.textContent = text.length > 300 ? `${text.slice(0, 300)}…` : text;
        profileMessage.classList.toggle("good", good);
    };

    const fly = (profile, name) => {
        live.load(profile);
        flightName = name;
        slider.min = String(live.start());
        slider.max = String(live.end());
        slider.step = "any";
        chartDue = true;
    };

    const show = () => {
        view.render();
        const readout = live.host.readout();
        const shown = live.host.textShown();
        $("readout").textContent = shown ? readout : "(dark: electrical failure)";
        $("speed-source").textContent = shown ? `in ${colourName(live.host.textColour())}` : "";
        $("flight-name").textContent = flightName;
        $("flight-time").textContent = `${live.now().toFixed(1)} s of ${live.end().toFixed(0)} s${
            live.playing        ? "" :
                live.finished() ? ", ended" :
                                  ", paused"}`;
        $("play").textContent = live.playing ? "Pause" : "Play";
        if (!sliderHeld) slider.value = String(live.now());
    };

    live.onUpdate((report) => {
        if (report !== null) chartDue = true;
        if (firstReadout === null && report !== null) {
            firstReadout = report.readout;
            view.render();
            performance.mark("oxr-first-readout");
            document.body.dataset.firstReadout = firstReadout;
        }
    });

    view.setScale(Number($("scale").value));
    if (fontLoading !== null) await fontLoading;
    fly(builtin, "The built-in flight");
    // The first readout, before the rest of the page is wired.
    live.advance(0);
    const chart = new FlightChart($("chart"), $("chart-point"));
    const controls = new Controls($("controls"), $("control-message"), live);
    const panelPlace = new PanelPlace($("panel-place"), live);

    // Clicks on the gauge and the two buttons.
    $("left-click").addEventListener("click", () => view.clickMiddle(0x20000000));
    $("right-click").addEventListener("click", () => view.clickMiddle(0x80000000));
    $("scale").addEventListener("change", (event) => view.setScale(Number(event.target.value)));

    // The player.
    $("play").addEventListener("click", () => (live.playing ? live.pause() : live.play()));
    for (const radio of document.querySelectorAll("input[name=speed]")) {
        radio.addEventListener("change", () => live.setSpeed(Number(radio.value)));
    }
    slider.addEventListener("input", () => {
        sliderHeld = true;
    });
    slider.addEventListener("change", () => {
        sliderHeld = false;
        live.seek(Number(slider.value));
        chartDue = true;
    });
    $("builtin").addEventListener("click", () => {
        fly(builtin, "The built-in flight");
        say("Flying the built-in flight.", true);
    });

    // Profiles from the file picker or dropped on the page. A bad one is
    // refused with one line, and the flight that was playing goes on.
    const openProfile = async (file) => {
        try {
            const profile = await readProfileFile(file);
            fly(profile, file.name);
            say(`Flying ${file.name}: ${profile.times.length} rows, ${(live.end() - live.start()).toFixed(1)} s.`,
                true);
        } catch (error) {
            say(error instanceof ProfileError ? error.message : `${file.name}: cannot be read (${error.message})`);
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
    document.addEventListener("drop", (event) => {
        event.preventDefault();
        document.body.classList.remove("dropping");
        const file = event.dataTransfer?.files?.[0];
        if (file) openProfile(file);
    });

    $("save-log").addEventListener("click", () => saveText(live.logText(), "readout-log.csv"));

    showReleaseLink(assets.version);
    // The sample flight from the page's own copy, so that it downloads from a file URL too.
    $("sample-profile").addEventListener("click", (event) => {
        event.preventDefault();
        saveText(assets.builtinProfile, assets.sampleProfileFile);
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
            updates: live.rows.length,
            box: live.host.textBox(),
        }),
    };

    let last = performance.now();
    let lastSlow = 0;
    const frame = (now) => {
        const seconds = Math.min(0.25, Math.max(0, (now - last) / 1000));
        last = now;
        live.advance(seconds);
        show();
        if (now - lastSlow > 250) {
            lastSlow = now;
            controls.refresh();
            if (chartDue) {
                chart.setFlight(live.samples, live.start(), live.end());
                chartDue = false;
            }
            chart.setTime(live.now());
        }
        requestAnimationFrame(frame);
    };
    live.advance(0);
    show();
    requestAnimationFrame(frame);
}

start().catch((error) => {
    console.error(error);
    const message = document.getElementById("profile-message");
    if (message) message.textContent = `The page could not start: ${error.message}`;
});
