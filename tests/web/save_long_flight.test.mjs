// Saving a six-hour flight's readings in the browser: the message tells the
// progress while the page goes on answering, and the file saved is
// gaugehost's log of the flight byte for byte.
import assert from "node:assert/strict";
import fs from "node:fs";
import {test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {gaugehostLog} from "./core/support.mjs";
import {openGaugePage} from "./page_open.mjs";
import {sixHourProfile} from "./six_hour_profile.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
const text = sixHourProfile();
const expected = gaugehostLog(text, []);

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 320, height: 640 }]) {
    test(
        `at ${viewport.width}x${viewport.height} a six-hour flight's readings are saved with their progress told`,
        async () => {
            const { page, errors } = await openGaugePage(served.browser, served.base, viewport);
            await page.setInputFiles(
                "#profile-file", { name: "six-hours.csv", mimeType: "text/csv", buffer: Buffer.from(text, "latin1") });
            await page.waitForFunction(() => document.getElementById("flight-name").textContent === "six-hours.csv");
            await page.evaluate(() => {
                const slider = document.getElementById("time-slider");
                slider.value = "21600";
                slider.dispatchEvent(new Event("input", { bubbles: true }));
            });
            await page.evaluate(() => {
                globalThis.told = [];
                const message = document.getElementById("profile-message");
                new MutationObserver(() => globalThis.told.push(message.textContent))
                    .observe(message, { childList: true, characterData: true, subtree: true });
            });
            const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-log")]);
            assert.equal(download.suggestedFilename(), "six-hours-log.csv");
            const saved = fs.readFileSync(await download.path(), "latin1");
            assert.ok(saved === expected, "the saved log is gaugehost's");
            const told = await page.evaluate(() => globalThis.told);
            assert.ok(told.some((t) => /^Saving the readings… \d+ %$/.test(t)), JSON.stringify(told.slice(0, 3)));
            assert.equal(told[told.length - 1], "The readings are saved.");
            assert.deepEqual(errors, []);
            await page.close();
        });
}
