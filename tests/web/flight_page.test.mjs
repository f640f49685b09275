// The page's flight in a real browser, at a desktop's size and a phone's:
// the pilot's clicks kept across a seek and in the saved log (gaugehost's
// with the same --click options), Play after values set by hand, nothing
// drawn while paused, seeks in a six-hour profile, the slider's keys and the
// messages. Served by the test itself on 127.0.0.1; gaugehost is this build's.
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {after, before, test} from "node:test";
import {chromium} from "playwright-core";

import {serveFolder} from "../../web/tools/serve.mjs";

import {launchOptions} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";

const site = process.env.OXR_WEB_SITE;
const build = process.env.OXR_WEB_BUILD;
const gaugehost = path.join(build, "gaugehost");
const viewports = [{ name: "desktop", width: 1280, height: 800 }, { name: "phone", width: 390, height: 844 }];

let server;
let browser;
let base;
let folder;

before(async () => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-web-flight-"));
    server = await serveFolder(site);
    base = `http://127.0.0.1:${server.address().port}/`;
    browser = await chromium.launch(launchOptions());
});

after(async () => {
    await browser?.close();
    server?.close();
    fs.rmSync(folder, { recursive: true, force: true });
});

const openPage = (viewport, options) =>
    openGaugePage(browser, base, { width: viewport.width, height: viewport.height }, options);

// Counts the frames any part of the page asks for.
function countFrameRequests() {
    let requests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
        ++requests;
        return request(callback);
    };
    Object.defineProperty(window, "oxrFrameRequests", { get: () => requests });
}
const frameRequests = (page) => page.evaluate(() => window.oxrFrameRequests);

const state = (page) => page.evaluate(() => globalThis.oxrPage.state());

async function pause(page) {
    if ((await state(page)).playing) await page.click("#play");
    await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
}

// The slider moved to flight time t, as a drag moves it, and the seek
// landed (one beyond the flight worked out ahead waits for it).
async function slideTo(page, t) {
    await page.evaluate((time) => {
        const slider = document.getElementById("time-slider");
        slider.value = String(time);
        slider.dispatchEvent(new Event("input", { bubbles: true }));
    }, t);
    await page.waitForFunction(() => !globalThis.oxrPage.state().seeking, null, { polling: 10 });
}

// gaugehost's log lines (header first) of a profile, the built-in one when profileText is null.
function gaugehostLog(profileText, args = []) {
    const logFile = path.join(folder, "log.csv");
    const profileArgs = [];
    if (profileText !== null) {
        fs.writeFileSync(path.join(folder, "profile.csv"), profileText, "latin1");
        profileArgs.push("--profile", path.join(folder, "profile.csv"));
    }
    execFileSync(gaugehost, [...profileArgs, "--log", logFile, ...args], { stdio: ["ignore", "ignore", "inherit"] });
    return fs.readFileSync(logFile, "latin1");
}

// The readout of a log line: `time,"readout",colour,...`.
const readoutOf = (line) => line.split("\"")[1];

async function savedLog(page) {
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#save-log")]);
    return { name: download.suggestedFilename(), text: fs.readFileSync(await download.path(), "latin1") };
}

for (const viewport of viewports) {
    test(
        `${viewport.name}: clicks are kept across a seek back and forth, and the saved log is gaugehost's with them`,
        async () => {
            const { page, errors } = await openPage(viewport);
            await pause(page);
            await slideTo(page, 100.9);
            await page.click("#right-click");
            await page.click("#left-click");
            await page.waitForFunction(() => globalThis.oxrPage.state().clicks === 2);
            assert.equal(await page.isVisible("#clear-clicks"), true);
            const args = await page.evaluate(() => globalThis.oxrPage.live.clickArguments());
            const expected = gaugehostLog(null, args).split("\n");
            for (const t of [101, 40, 250, 101]) {
                await slideTo(page, t);
                const now = await state(page);
                assert.equal(now.readout, readoutOf(expected[now.updates]), `after a seek to ${t} s`);
            }
            const log = await savedLog(page);
            assert.equal(log.name, "built-in-flight-log.csv");
            assert.equal(log.text, expected.slice(0, (await state(page)).updates + 1).join("\n") + "\n");
            // Cleared, the flight is its own again.
            await page.click("#clear-clicks");
            await page.waitForFunction(() => globalThis.oxrPage.state().clicks === 0);
            const own = gaugehostLog(null).split("\n");
            const now = await state(page);
            assert.equal(now.readout, readoutOf(own[now.updates]));
            assert.equal(await page.isVisible("#clear-clicks"), false);
            assert.deepEqual(errors, []);
            await page.close();
        });

    test(
        `${viewport.name}: Play after values set by hand goes on with the flight's own values and clears the note`,
        async () => {
            const { page, errors } = await openPage(viewport);
            await pause(page);
            await slideTo(page, 130);
            for (const [id, value] of [["#control-267", "4"], ["#control-207", "100"]]) {
                await page.fill(id, value);
                await page.press(id, "Enter");
            }
            assert.match(await page.textContent("#control-message"), /flying on your values/);
            const own = (await state(page)).readout;
            await page.click("#play");
            await page.click("#play");
            await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
            const now = await state(page);
            const expected = gaugehostLog(null).split("\n");
            assert.equal(now.readout, readoutOf(expected[now.updates]));
            assert.notEqual(now.readout, own);
            assert.equal(await page.textContent("#control-message"), "");
            // The flight's engine count, in the field once the page has drawn.
            await page.waitForFunction(() => document.getElementById("control-267").value === "2");
            assert.deepEqual(errors, []);
            await page.close();
        });

    test(`${viewport.name}: paused or ended, the page draws only when something changes`, async () => {
        const { page, errors } = await openPage(viewport, { init: countFrameRequests });
        await pause(page);
        await page.waitForFunction(() => globalThis.oxrPage.state().ahead);
        await page.waitForTimeout(100);
        const idle = {...(await state(page)), requests: await frameRequests(page) };
        await page.waitForTimeout(1000);
        const later = {...(await state(page)), requests: await frameRequests(page) };
        assert.deepEqual(
            [later.draws, later.frames, later.requests], [idle.draws, idle.frames, idle.requests],
            "no frame asked for and nothing drawn in a second paused");
        await page.click("#left-click");
        await page.waitForFunction((n) => globalThis.oxrPage.state().draws > n, idle.draws);
        await page.selectOption("#scale", "3");
        await page.waitForFunction((n) => globalThis.oxrPage.state().draws > n + 1, idle.draws);
        await page.waitForTimeout(300);
        const settled = await state(page);
        await page.waitForTimeout(700);
        assert.equal((await state(page)).draws, settled.draws);
        // Ended: idle too.
        await slideTo(page, 1e9);
        await page.click("#play");
        await page.click("#play");
        await page.waitForFunction(() => globalThis.oxrPage.state().playing === false);
        await slideTo(page, 1e9);
        await page.waitForTimeout(300);
        const ended = await state(page);
        await page.waitForTimeout(700);
        assert.equal((await state(page)).frames, ended.frames);
        assert.match(await page.textContent("#flight-time"), /^0:05:40 of 0:05:40, (ended|paused)$/);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test(
        `${viewport.name}: a six-hour profile: seeks anywhere show gaugehost's readout there; arrow keys step a second`,
        async () => {
            let text = "time,engines,flow1,flow2,speed,speed2,fuel1,click\n";
            for (let t = 0; t <= 21600; t += 30) {
                const click = t % 1800 === 900 ? "left" : t % 1800 === 1200 ? "right" : "";
                text += `${t},2,${(9 + Math.sin(t / 500) * 3).toFixed(3)},${(8 + Math.cos(t / 700)).toFixed(3)},${
                    (140 + Math.sin(t / 300) * 40).toFixed(2)},150,${(900 - t / 30).toFixed(2)},${click}\n`;
            }
            const expected = gaugehostLog(text).split("\n");
            const { page, errors } = await openPage(viewport);
            await page.setInputFiles(
                "#profile-file", { name: "six hours.csv", mimeType: "text/csv", buffer: Buffer.from(text, "latin1") });
            await page.waitForFunction(() => document.getElementById("flight-name").textContent === "six hours.csv");
            assert.match(await page.textContent("#profile-message"), /^Flying six hours\.csv: 721 rows, 6:00:00\.$/);
            await pause(page);
            for (const t of [21599.5, 3.2, 10800, 7777.7, 21600, 0, 15000.05]) {
                await slideTo(page, t);
                const now = await state(page);
                assert.equal(now.updates, Math.floor(t * 18 + 1e-9) + 1, `at ${t} s`);
                assert.equal(now.readout, readoutOf(expected[now.updates]), `at ${t} s`);
            }
            await slideTo(page, 7200);
            await page.focus("#time-slider");
            for (const [key, time] of [
                     ["ArrowRight", 7201], ["ArrowRight", 7202], ["ArrowLeft", 7201], ["PageUp", 7261],
                     ["ArrowDown", 7260]]) {
                await page.keyboard.press(key);
                assert.equal((await state(page)).time, time, key);
            }
            await page.waitForFunction(
                () => document.getElementById("flight-time").textContent === "2:01:00 of 6:00:00, paused");
            const log = await savedLog(page);
            assert.equal(log.name, "six-hours-log.csv");
            assert.equal(log.text, expected.slice(0, (await state(page)).updates + 1).join("\n") + "\n");
            assert.deepEqual(errors, []);
            await page.close();
        });

    test(
        `${
            viewport
                .name}: messages: several files dropped at once are told; a long refused value is cut with …; 1e-310 is not shown as 0`,
        async () => {
            const { page, errors } = await openPage(viewport);
            const dropped = await page.evaluateHandle(() => {
                const transfer = new DataTransfer();
                transfer.items.add(new File(["time,engines,flow1,speed\n0,1,3,100\n10,1,3,100\n"], "first.csv"));
                transfer.items.add(new File(["time\n0\n"], "second.csv"));
                transfer.items.add(new File(["time\n0\n"], "third.csv"));
                return transfer;
            });
            await page.dispatchEvent("body", "drop", { dataTransfer: dropped });
            await page.waitForFunction(() => document.getElementById("flight-name").textContent === "first.csv");
            assert.equal(
                await page.textContent("#profile-message"),
                "Flying first.csv: 2 rows, 0:00:10. 2 more files were dropped and not opened: one profile at a time.");
            await pause(page);
            const long = "9".repeat(30) + "x".repeat(30);
            await page.fill("#control-137", long);
            await page.press("#control-137", "Enter");
            assert.equal(
                await page.textContent("#control-message"),
                `Engine 1 flow: "${long.slice(0, 40)}…" is not a number; keeping 3.`);
            await page.fill("#control-137", "1e-310");
            await page.press("#control-137", "Enter");
            assert.equal(await page.inputValue("#control-137"), "1e-310");
            // Out of the field, which then shows the value the gauge is given, once the page has drawn.
            const draws = (await state(page)).draws;
            await page.click("#gauge");
            await page.waitForFunction((n) => globalThis.oxrPage.state().draws > n, draws);
            await page.waitForTimeout(100);
            assert.equal(await page.inputValue("#control-137"), "1e-310");
            assert.deepEqual(errors, []);
            await page.close();
        });
}
