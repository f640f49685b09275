// While the flight plays, the page writes what it shows only when that
// changes: the slider when its thumb moves by a pixel, the time once a
// second shown, the other texts when their words change; not at every frame.
import assert from "node:assert/strict";
import {test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);

// Run in the page before its own scripts: the writes of the slider's value counted.
function countSliderWrites() {
    const value = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value");
    globalThis.sliderWrites = 0;
    Object.defineProperty(HTMLInputElement.prototype, "value", {
        get() { return value.get.call(this); },
        set(v) {
            if (this.id === "time-slider") ++globalThis.sliderWrites;
            value.set.call(this, v);
        },
        configurable: true,
    });
}

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 320, height: 640 }]) {
    test(
        `at ${viewport.width}x${
            viewport.height} playing at 1x writes the slider, the time and the texts only on a change`,
        async () => {
            const { page, errors } =
                await openGaugePage(served.browser, served.base, viewport, { init: countSliderWrites });
            const counted = await page.evaluate(
                (ms) => new Promise((resolve) => {
                    const writes = new Map();
                    const observer = new MutationObserver((records) => {
                        for (const r of records) {
                            const element = r.target.nodeType === 1 ? r.target : r.target.parentElement;
                            const id = element.closest("[id]")?.id ?? "?";
                            writes.set(id, (writes.get(id) ?? 0) + 1);
                        }
                    });
                    observer.observe(
                        document.querySelector("main"),
                        { subtree: true, childList: true, characterData: true, attributes: true });
                    const { live } = globalThis.oxrPage;
                    const from = {
                        time: live.now(),
                        frames: globalThis.oxrPage.state().frames,
                        slider: globalThis.sliderWrites
                    };
                    setTimeout(() => {
                        observer.disconnect();
                        const slider = document.getElementById("time-slider");
                        resolve({
                            seconds: live.now() - from.time,
                            frames: globalThis.oxrPage.state().frames - from.frames,
                            sliderWrites: globalThis.sliderWrites - from.slider,
                            pixels: ((live.now() - from.time) / (live.end() - live.start())) * slider.clientWidth,
                            writes: Object.fromEntries(writes),
                        });
                    }, ms);
                }),
                2500);
            assert.ok(counted.frames > 2 * counted.seconds, `frames drawn: ${counted.frames}`);
            assert.ok(
                counted.sliderWrites <= Math.ceil(counted.pixels) + 1,
                `the slider written ${counted.sliderWrites} times for ${counted.pixels.toFixed(1)} pixels`);
            const seconds = Math.ceil(counted.seconds) + 1;
            assert.ok((counted.writes["flight-time"] ?? 0) <= seconds, JSON.stringify(counted.writes));
            assert.ok((counted.writes["time-slider"] ?? 0) <= seconds, "aria-valuetext once a second");
            const total = Object.values(counted.writes).reduce((n, w) => n + w, 0);
            assert.ok(
                total < counted.frames,
                `${total} writes in ${counted.frames} frames: ${JSON.stringify(counted.writes)}`);
            assert.deepEqual(errors, []);
            await page.close();
        });
}
