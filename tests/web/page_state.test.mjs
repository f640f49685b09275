// The page's keys, its state across a reload and in a link, and where files
// dropped on it go, in headless chromium at 1280 x 800, 390 x 844 and
// 320 x 640: Space plays and pauses outside text fields; the time, mode,
// speed, size and playing speed in the address's fragment, a fragment that
// does not read left aside with a note; the pilot's flight and clicks kept in
// the browser until forgotten, stored state that does not read dropped with a
// note; Sample flight tells the clicks that go; a panel.cfg dropped anywhere
// goes to the panel section, a flight to the flight, each message in view.
// The site is OXR_WEB_SITE, served by the test.
import assert from "node:assert/strict";
import {describe, test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {dropFiles, kScreens, openOnScreen, pageStands, pauseAt} from "./page_screens.mjs";
import {samplePanelBitmap, samplePanelCfg} from "./panel/sample_panel.mjs";
import {sixHourProfile} from "./six_hour_profile.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
const open = (screen, options = {}, fragment = "") =>
    openOnScreen(served.browser, `${served.base}${fragment}`, screen, options);
const state = (page) => page.evaluate(() => globalThis.oxrPage.state());
const text = (page, id) => page.textContent(`#${id}`);
const latin1 = (t) => Buffer.from(t, "latin1");
const kFlight = "time,engines,flow1,flow2,speed,speed2,fuel1\n0,2,9,9,120,130,50\n600,2,11,11,150,160,40\n";
const kLeft = 0x20000000;

// What the page shows, as a reload or a link must keep it.
const shown = (page) => page.evaluate(() => {
    const s = globalThis.oxrPage.state();
    return {
        readout: s.readout,
        colour: s.colour,
        time: Math.round(s.time * 1000) / 1000,
        playing: s.playing,
        scale: s.scale,
        rate: document.querySelector("input[name=speed]:checked").value,
        clicks: s.clicks,
        flight: document.getElementById("flight-name").textContent,
    };
});

// The element comes wholly into the window (the page scrolls it there after the file is opened).
const inView = (page, selector) => page.waitForFunction((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return r.top >= 0 && r.bottom <= innerHeight;
}, selector, { timeout: 3000 });

// Whether an element's text shows in the colour of the page's error messages.
const inErrorColour = (page, id) => page.evaluate((element) => {
    const error = Object.assign(document.createElement("p"), { className: "message" });
    document.body.append(error);
    const colour = getComputedStyle(error).color;
    error.remove();
    return getComputedStyle(document.getElementById(element)).color === colour;
}, id);

const hashSettles = (page, pattern) =>
    page.waitForFunction((source) => new RegExp(source).test(location.hash), pattern.source);

for (const screen of kScreens) {
    describe(`at ${screen.name}`, () => {
        test("Space plays and pauses, except where it is typed or presses a button", async () => {
            const { context, page, errors } = await open(screen);
            assert.equal((await state(page)).playing, true);
            await page.click("h1");
            await page.keyboard.press(" ");
            await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
            await page.keyboard.press(" ");
            await page.waitForFunction(() => globalThis.oxrPage.state().playing);
            // On the slider and on a playing speed, too.
            for (const selector of ["#time-slider", "input[name=speed][value='10']"]) {
                await page.focus(selector);
                await page.keyboard.press(" ");
                await page.waitForFunction(() => !globalThis.oxrPage.state().playing);
                await page.keyboard.press(" ");
                await page.waitForFunction(() => globalThis.oxrPage.state().playing);
            }
            // On the Play button it presses the button, once.
            await page.focus("#play");
            await page.keyboard.press(" ");
            await page.waitForTimeout(150);
            assert.equal((await state(page)).playing, false, "one press, one pause");
            // In a text field it is typed, and the flight is left alone.
            await page.fill("#control-137", "");
            await page.keyboard.type("1 2");
            await page.waitForTimeout(150);
            assert.equal(await page.inputValue("#control-137"), "1 2");
            assert.equal((await state(page)).playing, false);
            assert.deepEqual(errors, []);
            await context.close();
        });

        test(
            "the time, mode, speed, size and playing speed live in the address: a reload and a link keep them",
            async () => {
                const { context, page, errors } = await open(screen);
                await pauseAt(page, 172);
                await page.click("#left-click");
                await page.click("#left-click");
                await page.click("#right-click");
                await page.selectOption("#scale", "3");
                await page.click("text=10x");
                await hashSettles(page, /^#time=172(\.\d+)?&mode=\d&speed=(red|green)&size=3&rate=10$/);
                const before = await shown(page);
                assert.equal(before.clicks, 3);
                await page.reload();
                await pageStands(page);
                assert.deepEqual(await shown(page), before, "a reload keeps the page as it was");
                assert.match(await text(page, "page-note"), /^Kept from your last visit: your 3 clicks\.$/);
                const link = await page.evaluate(() => location.hash);
                await context.close();

                // The link in a browser of its own, which keeps none of the clicks: the mode and the speed
                // come by clicks at that time, told.
                const other = await open(screen, {}, link);
                const there = await shown(other.page);
                assert.deepEqual({...there, clicks: 0 }, {...before, clicks: 0 });
                assert.ok(there.clicks >= 1 && there.clicks <= 4, `${there.clicks} clicks`);
                assert.match(
                    await text(other.page, "page-note"),
                    /^The address's mode and speed took (a click|\d clicks) at 0:02:52, kept in the flight as your own\.$/);
                assert.deepEqual([...errors, ...other.errors], []);
                await other.context.close();
            });

        test(
            "a fragment that does not read is left aside with a note, and the page opens as if it had none",
            async () => {
                const plain = await open(screen, { reducedMotion: "reduce" });
                const fresh = await shown(plain.page);
                await plain.context.close();
                const kBad = [
                    ["#time=9999", /time=9999 lies outside the flight \(0:00:00 to 0:05:40\)/],
                    ["#time=100&mode=7", /mode=7 is not 1 to 4 \(GPH, GPM, NM, \$ PM\)/],
                    ["#hello", /"hello" is not one of time, mode, speed, size and rate/],
                    ["#time=ten", /time=ten is not a number of seconds/],
                    ["#size=3&size=4", /size is given twice/],
                    ["#rate=5&time=3", /rate=5 is not 1, 10 or 60/],
                    ["#speed=blue", /speed=blue is not red or green/],
                ];
                for (const [fragment, why] of kBad) {
                    const { context, page, errors } = await open(screen, { reducedMotion: "reduce" }, fragment);
                    const note = await text(page, "page-note");
                    assert.match(note, /^The address's fragment is left aside: .*\.$/, fragment);
                    assert.match(note, why, fragment);
                    assert.deepEqual(await shown(page), fresh, `${fragment}: as if it had none`);
                    assert.ok(await page.isVisible("#page-note"));
                    assert.deepEqual(errors, []);
                    await context.close();
                }
            });

        test(
            "the pilot's flight and clicks are kept across a reload until forgotten; Sample flight tells the clicks that go",
            async () => {
                const { context, page, errors } = await open(screen);
                await page.setInputFiles(
                    "#profile-file", { name: "my-trip.csv", mimeType: "text/csv", buffer: latin1(kFlight) });
                await page.waitForFunction(() => document.getElementById("flight-name").textContent === "my-trip.csv");
                await pauseAt(page, 100);
                await page.click("#left-click");
                await page.click("#right-click");
                await hashSettles(page, /^#time=100(\.\d+)?&mode=2&speed=green&/);
                await page.waitForFunction(
                    () => JSON.parse(localStorage.getItem("oxr-frugalyzer.clicks") ?? "null")?.clicks.length === 2);
                const before = await shown(page);
                const log = await page.evaluate(() => globalThis.oxrPage.live.logText());
                await page.reload();
                await pageStands(page);
                assert.deepEqual(await shown(page), before);
                assert.equal(await page.evaluate(() => globalThis.oxrPage.live.logText()), log, "the same readings");
                assert.equal(
                    await text(page, "page-note"),
                    "Kept from your last visit: your flight my-trip.csv and your 2 clicks.");
                assert.equal(await inErrorColour(page, "page-note"), false, "what was kept is no error");

                // Sample flight says that the clicks go, and how many.
                await page.click("#builtin");
                await hashSettles(page, /^#time=\d(\.\d+)?&/);
                assert.equal(
                    await text(page, "profile-message"),
                    "Flying the built-in flight. Your 2 clicks on the last flight went with it.");
                await page.reload();
                await pageStands(page);
                assert.equal((await shown(page)).flight, "The built-in flight");
                assert.equal(await text(page, "page-note"), "");

                // Forgotten: nothing comes back, and nothing is kept until asked again.
                await page.setInputFiles(
                    "#profile-file", { name: "my-trip.csv", mimeType: "text/csv", buffer: latin1(kFlight) });
                await page.waitForFunction(() => document.getElementById("flight-name").textContent === "my-trip.csv");
                await page.uncheck("#keep-flight");
                assert.equal(
                    await text(page, "page-note"), "Forgotten: this browser keeps no flight or clicks of yours.");
                await page.click("#left-click");
                await page.waitForTimeout(400);
                assert.deepEqual(
                    await page.evaluate(() => Object.keys(localStorage).filter((k) => k !== "oxr-frugalyzer.forget")),
                    []);
                await page.reload();
                await pageStands(page);
                assert.equal((await shown(page)).flight, "The built-in flight");
                assert.doesNotMatch(await text(page, "page-note"), /Kept from your last visit/);
                assert.equal(await page.isChecked("#keep-flight"), false);
                await page.check("#keep-flight");
                await page.evaluate(() => globalThis.oxrPage.live.clearClicks());
                await page.click("#left-click");
                await page.waitForFunction(
                    () => JSON.parse(localStorage.getItem("oxr-frugalyzer.clicks") ?? "null")?.clicks.length === 1);
                await page.reload();
                await pageStands(page);
                assert.equal((await shown(page)).clicks, 1);
                assert.deepEqual(errors, []);
                await context.close();
            });
    });
}

// Stored state planted before the page's first script, once: each case and what the page tells of it.
const kBadStored = [
    [
        { "oxr-frugalyzer.flight": "{not json" },
        "The flight kept from your last visit could not be read back and is forgotten.", null
    ],
    [
        { "oxr-frugalyzer.flight": JSON.stringify({ name: "x.csv", bytes: "time,speed\n0,abc\n" }) },
        "The flight kept from your last visit, x.csv, is not flown again and is forgotten.", /^x\.csv:2: /
    ],
    [
        { "oxr-frugalyzer.clicks": JSON.stringify({ flight: "built-in", clicks: [[5, "middle", 1, 1]] }) },
        "The clicks kept from your last visit could not be read back and are forgotten.", null
    ],
    [
        { "oxr-frugalyzer.clicks": JSON.stringify({ flight: "built-in", clicks: [[99999999, "left", 1, 1]] }) },
        "The clicks kept from your last visit do not fit that flight and are forgotten.", null
    ],
];

for (const screen of kScreens) {
    test(`at ${screen.name} stored state that does not read is dropped with a note`, async () => {
        for (const [planted, note, message] of kBadStored) {
            const { context, page, errors } = await open(screen, {
                init: `if (!sessionStorage.getItem("planted")) { sessionStorage.setItem("planted", "1"); ${
                    Object.entries(planted)
                        .map(([k, v]) => `localStorage.setItem(${JSON.stringify(k)}, ${JSON.stringify(v)});`)
                        .join(" ")} }`,
            });
            assert.equal(await text(page, "page-note"), note);
            if (message !== null)
                assert.match(
                    await text(page, "profile-message"), message, "the line the page refuses such a file with");
            assert.equal((await shown(page)).flight, "The built-in flight");
            assert.equal((await shown(page)).clicks, 0);
            assert.deepEqual(await page.evaluate(() => Object.keys(localStorage)), [], "dropped");
            await page.reload();
            await pageStands(page);
            assert.equal(await text(page, "page-note"), "", "and gone");
            assert.deepEqual(errors, []);
            await context.close();
        }
    });

    test(
        `at ${screen.name} a dropped panel.cfg goes to the panel section and a flight to the flight, wherever dropped`,
        async () => {
            const { context, page, errors } = await open(screen);
            const flightBefore = await text(page, "flight-name");
            // A panel.cfg on the flight section, from the top of the page.
            await dropFiles(page, "section.player", [["panel.cfg", latin1(samplePanelCfg)]]);
            await page.waitForFunction(
                () => /^panel\.cfg: \d+ windows?, \d+ lines\.$/.test(
                    document.getElementById("panel-message").textContent));
            assert.equal(await text(page, "profile-message"), "", "the flight's line says nothing");
            assert.equal(await text(page, "flight-name"), flightBefore, "the flight goes on");
            await inView(page, "#panel-message");
            // One of another name, with [Window sections, on the gauge.
            await page.evaluate(() => window.scrollTo(0, 0));
            await dropFiles(page, "#gauge", [["panel.cfg.txt", latin1(samplePanelCfg)]]);
            await page.waitForFunction(
                () => document.getElementById("panel-message").textContent.startsWith("panel.cfg.txt: "));
            // A bitmap beside it, on the flight data.
            await dropFiles(page, "section.controls", [["sample_panel.bmp", samplePanelBitmap()]]);
            await page.waitForFunction(
                () => document.getElementById("panel-message").textContent.startsWith("sample_panel.bmp: "));
            // A flight on the panel section.
            await dropFiles(page, "#panel-place", [["dropped.csv", latin1(kFlight)]]);
            await page.waitForFunction(
                () => /^Flying dropped\.csv: 2 rows, 0:10:00\./.test(
                    document.getElementById("profile-message").textContent));
            // The flight's name shows in the frame after the message.
            await page.waitForFunction(() => document.getElementById("flight-name").textContent === "dropped.csv");
            assert.match(await text(page, "panel-message"), /^sample_panel\.bmp: /, "the panel's line stays");
            await inView(page, "#profile-message");
            // Both at once, on the page: each goes its way.
            await dropFiles(page, "footer", [["other.csv", latin1(kFlight)], ["panel.cfg", latin1(samplePanelCfg)]]);
            await page.waitForFunction(
                () => document.getElementById("flight-name").textContent === "other.csv" &&
                    document.getElementById("panel-message").textContent.startsWith("panel.cfg: "));
            // What the page refused, it refuses with the same line: a file of neither kind, outside the panel.
            await dropFiles(page, "header", [["notes.txt", latin1("hello\n")]]);
            await page.waitForFunction(
                () => /^notes\.txt:1: /.test(document.getElementById("profile-message").textContent));
            assert.deepEqual(errors, []);
            await context.close();
        });
}

test("a flight the browser has no room to keep is told, and flown all the same", async () => {
    // The storage filled nearly to its 5 MB by another page of the same site.
    const { context, page, errors } =
        await open(kScreens[0], { init: `localStorage.setItem("filler", "a".repeat(5e6));` });
    const rows = Array.from({ length: 30000 }, (_, i) => `${i / 2},2,9,9,120,130,50`).join("\n");
    await page.setInputFiles("#profile-file", {
        name: "long.csv",
        mimeType: "text/csv",
        buffer: latin1(`time,engines,flow1,flow2,speed,speed2,fuel1\n${rows}\n`)
    });
    await page.waitForFunction(
        () => /^Flying long\.csv: /.test(document.getElementById("profile-message").textContent));
    assert.match(
        await text(page, "profile-message"),
        / This browser does not keep your flight: it will not be here after a reload \(QuotaExceededError\)\.$/);
    assert.equal(await text(page, "flight-name"), "long.csv");
    assert.equal(await page.evaluate(() => localStorage.getItem("oxr-frugalyzer.flight")), null);
    assert.deepEqual(errors, []);
    await context.close();
});

test("a seek sent as a new flight arrives keeps the address's mode and speed", async () => {
    const { context, page, errors } = await open(kScreens[0], {}, "#time=100&mode=2&speed=green");
    await hashSettles(page, /^#time=100&mode=2&speed=green&/);
    // The flight opened and, at once, a seek far into it: the address of each frame after it.
    await page.setInputFiles(
        "#profile-file", { name: "six.csv", mimeType: "text/csv", buffer: Buffer.from(sixHourProfile(), "latin1") });
    const written = await page.evaluate(() => new Promise((resolve) => {
                                            const slider = document.getElementById("time-slider");
                                            const seen = [];
                                            const look = () => {
                                                if (document.getElementById("flight-name").textContent !== "six.csv") {
                                                    requestAnimationFrame(look);
                                                    return;
                                                }
                                                if (seen.length === 0) {
                                                    slider.value = "21000";
                                                    slider.dispatchEvent(new Event("input", { bubbles: true }));
                                                    slider.dispatchEvent(new Event("change", { bubbles: true }));
                                                }
                                                seen.push(location.hash);
                                                if (seen.length < 10)
                                                    requestAnimationFrame(look);
                                                else
                                                    resolve(seen);
                                            };
                                            look();
                                        }));
    for (const hash of written) assert.match(hash, /&mode=[1-4]&speed=(red|green)&/, "mode and speed kept");
    // Landed, the flight plays on from there.
    await hashSettles(page, /^#time=2[01]\d\d\d(\.\d+)?&mode=[1-4]&speed=(red|green)&size=2&rate=1$/);
    assert.deepEqual(errors, []);
    await context.close();
});
