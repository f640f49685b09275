// The flight player's view and controls: the time, the slider, Play and
// the speeds, the scale, the two click buttons, the chart and the
// flight-data fields, drawn in frames (frame_loop.js) while the flight plays
// and once for each change while it does not, and the keyframes of the
// flight made ahead in slices between frames. The flight itself and its
// state (playing, paused, ended) are the LiveFlight's; this shows them and
// turns the pilot's input into its transitions.

import {clockText} from "../../core/flight/clock_text.js";
import {parseFlightProfile} from "../../core/flight/flight_profile.js";
import {colourName} from "../../core/flight/update_report.js";

import {Announcer, speedWords} from "./announcer.js";
import {FlightChart} from "./chart.js";
import {Controls} from "./controls.js";
import {FrameLoop} from "./frame_loop.js";
import {GaugeView} from "./gauge_view.js";
import {clicksGone, holdStillIfAsked} from "./page_state.js";

const kBuiltinName = "built-in profile";
// A click after the flight's end has no update of the flight to come before: it only shows.
const kClickAfterEnd =
    "The flight has ended: your click shows on the gauge but is not kept in the flight or in the saved readings. Play starts the flight again.";

// What the time's line adds for each state of the player.
const kStateWords = {
    playing: "",
    paused: ", paused",
    ended: ", ended"
};

const $ = (id) => document.getElementById(id);

// Starts the player on the built-in flight. live: the LiveFlight; builtinText: the built-in flight's CSV; fontLoading:
// null or a promise of the readout's font; nextTask(): a promise of the next task; flownFile(file): the stored flight's
// note on a new flight. Returns what the rest of the page uses: {view, announcer, chart, controls, frames, fly, say,
// wake, changed, shownTime, profileMessage, logNamedAfter, show}.
export async function startPlayer({live, builtinText, fontLoading, nextTask, flownFile}) {
    const builtin = parseFlightProfile(builtinText, kBuiltinName);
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
        announcer.follow({ readout, colour: live.host.textColour(), shown }, updatesShown);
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
        say(`Flying the built-in flight.${clicksGone(clicks)}${await flownFile(null)}`, true);
    });

    return {
        view,
        announcer,
        chart,
        controls,
        frames,
        fly,
        say,
        wake,
        shownTime,
        profileMessage,
        // The flight changed under the chart (a stored flight, an address): drawn again in the next frame.
        changed: () => {
            chartDue = true;
            wake();
        },
        logNamedAfter: () => logNamedAfter,
        show,
    };
}
