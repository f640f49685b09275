// The page's first paint: the built page shows the gauge's first frame (a
// picture the build drew with the page itself) and its readout before its
// script runs, and that picture is the live gauge's first frame pixel for
// pixel, at each of the three sizes the tests look at.
import assert from "node:assert/strict";
import {test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);

// Run in the page before its own scripts: what the first animation frame
// that holds the strip shows, and the live gauge's pixels at its first
// readout, before any later frame could move the flight on. A loaded machine
// may paint a frame while the page is still being parsed: such a frame, with
// the strip not yet whole in it (the slider ends it), is passed over.
function watchFirstFrames() {
    const look = () => {
        const readout = document.getElementById("readout");
        if (document.getElementById("time-slider") === null) {
            requestAnimationFrame(look);
            return;
        }
        const gauge = document.getElementById("gauge");
        globalThis.oxrFirstPaint = {
            readout: readout.textContent,
            picture: gauge?.style.getPropertyValue("--first-frame").trim() ?? "",
            started: globalThis.oxrPage !== undefined,
        };
    };
    requestAnimationFrame(look);
    new MutationObserver((_, observer) => {
        if (document.body?.dataset.firstReadout === undefined) return;
        observer.disconnect();
        const gauge = document.getElementById("gauge");
        globalThis.oxrLiveFirst = {
            width: gauge.width,
            height: gauge.height,
            pixels: Array.from(gauge.getContext("2d").getImageData(0, 0, gauge.width, gauge.height).data),
        };
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-first-readout"] });
}

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 320, height: 640 }]) {
    test(
        `at ${viewport.width}x${
            viewport.height} the first paint shows the gauge's first frame and readout, the live one's pixel for pixel`,
        async () => {
            const page = await served.browser.newPage({ viewport });
            const errors = [];
            page.on("pageerror", (e) => errors.push(e.message));
            await page.addInitScript(watchFirstFrames);
            await page.goto(served.base);
            await page.waitForFunction(() => globalThis.oxrLiveFirst !== undefined && globalThis.oxrFirstPaint);
            const first = await page.evaluate(() => globalThis.oxrFirstPaint);
            assert.equal(first.readout, "0.00 GPH");
            assert.match(first.picture, /^url\("?data:image\/png;base64,/);
            assert.equal(first.started, false, "the script has not run before the first paint");

            // The picture the page was built with, decoded, against the live gauge's first frame.
            const built = await page.evaluate(async (picture) => {
                const image = new Image();
                image.src = picture.replace(/^url\("?|"?\)$/g, "");
                await image.decode();
                const canvas = Object.assign(document.createElement("canvas"), {
                    width: image.naturalWidth,
                    height: image.naturalHeight,
                });
                const ctx = canvas.getContext("2d");
                ctx.drawImage(image, 0, 0);
                return {
                    width: canvas.width,
                    height: canvas.height,
                    pixels: Array.from(ctx.getImageData(0, 0, canvas.width, canvas.height).data),
                };
            }, first.picture);
            const live = await page.evaluate(() => globalThis.oxrLiveFirst);
            assert.deepEqual([built.width, built.height], [live.width, live.height]);
            const differing = built.pixels.filter((v, i) => v !== live.pixels[i]).length;
            assert.equal(differing, 0, "the built picture is the live gauge's first frame");
            const red = live.pixels.filter(
                (v, i) => i % 4 === 0 && v > 200 && live.pixels[i + 1] < 90 && live.pixels[i + 2] < 90);
            assert.ok(red.length > 20, "the readout's lit pixels, red, are in it");
            // Once the live gauge has drawn, the picture under it goes.
            assert.equal(
                await page.evaluate(() => document.getElementById("gauge").style.getPropertyValue("--first-frame")),
                "");
            assert.deepEqual(errors, []);
            await page.close();
        });
}

// The script lies beside the page: a copy of the page without it shows its
// first frame still, and says why nothing moves.
test("a page whose page.js does not load says that the gauge cannot start", async () => {
    const page = await served.browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.route("**/page.js", (route) => route.abort());
    await page.goto(served.base);
    await page.waitForFunction(() => document.getElementById("page-note").textContent !== "");
    assert.equal(
        await page.textContent("#page-note"),
        "The gauge cannot start: page.js, which lies beside this page, did not load.");
    assert.equal(await page.textContent("#readout"), "0.00 GPH");
    assert.equal(await page.evaluate(() => globalThis.oxrPage), undefined);
    await page.close();
});
