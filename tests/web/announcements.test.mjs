// Quiet for screen readers: the gauge's live region speaks once for each
// thing the pilot does (a click or key that changes the mode or the speed, a
// failure, a pause, a seek, the key A) and never while a flight plays on
// steadily, at 1x or at 60x; #readout itself is no live region.
import assert from "node:assert/strict";
import {test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {openGaugePage} from "./page_open.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
// Ten minutes of an even cruise: no click, no failure, no change of mode or speed of its own.
const steady = "time,engines,flow1,speed,speed2\n0,1,8,100,90\n600,1,9,120,95\n";

// After a seek, the readout where it lands: the clicks made while paused lie after it.
const kAnyReadout = /^(Fuel flow|Fuel per mile|Range|Cost per mile): .*, (first speed, red|second speed, green)\.$/;

const heard = (page) => page.evaluate(() => globalThis.heard);

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 320, height: 640 }]) {
    test(
        `at ${viewport.width}x${viewport.height} one announcement for each action, none while playing steadily`,
        async () => {
            const { page, errors } = await openGaugePage(served.browser, served.base, viewport);
            assert.equal(await page.getAttribute("#readout", "aria-live"), null);
            assert.equal(await page.getAttribute("#announcer", "aria-live"), "polite");
            await page.setInputFiles(
                "#profile-file", { name: "steady.csv", mimeType: "text/csv", buffer: Buffer.from(steady) });
            await page.waitForFunction(() => document.getElementById("flight-name").textContent === "steady.csv");
            await page.evaluate(() => {
                globalThis.heard = [];
                new MutationObserver(() => globalThis.heard.push(document.getElementById("announcer").textContent))
                    .observe(
                        document.getElementById("announcer"), { childList: true, characterData: true, subtree: true });
            });
            await page.waitForTimeout(1500);
            await page.check("input[name=speed][value='60']");
            await page.waitForTimeout(1500);
            assert.deepEqual(await heard(page), [], "nothing while the flight plays on");

            // Each action, and what it says.
            const actions = [
                ["the key L", () => page.keyboard.press("l"), /^Fuel per mile: \d/],
                ["the key R", () => page.keyboard.press("r"), /^Second speed, green: /],
                ["Pause", () => page.click("#play"), /^Fuel per mile: .*, second speed, green\.$/],
                ["the key A", () => page.keyboard.press("a"), /^Fuel per mile: /],
                ["Next mode", () => page.click("#left-click"), /^Range: /],
                ["Other speed", () => page.click("#right-click"), /^First speed, red: /],
                ["the failure", () => page.check("#control-failure"), /^Readout dark: electrical failure\.$/],
                [
                    "the power back", () => page.uncheck("#control-failure"),
                    /^Power back\. Range: .*, first speed, red\.$/
                ],
                [
                    "a step of the slider's key",
                    async () => {
                        await page.focus("#time-slider");
                        await page.keyboard.press("ArrowLeft");
                    },
                    kAnyReadout
                ],
                [
                    "a drag of the slider, let go",
                    async () => {
                        const box = await page.locator("#time-slider").boundingBox();
                        await page.mouse.move(box.x + box.width * 0.2, box.y + box.height / 2);
                        await page.mouse.down();
                        for (let x = 0.2; x < 0.6; x += 0.05)
                            await page.mouse.move(box.x + box.width * x, box.y + box.height / 2);
                        await page.mouse.up();
                    },
                    kAnyReadout
                ],
            ];
            for (const [name, act, said] of actions) {
                const before = (await heard(page)).length;
                await act();
                await page.waitForTimeout(400);
                const now = await heard(page);
                assert.equal(
                    now.length, before + 1, `${name}: one announcement (${JSON.stringify(now.slice(before))})`);
                assert.match(now[now.length - 1], said, name);
            }
            assert.deepEqual(errors, []);
            await page.close();
        });
}

// The live regions of the page as chromium's accessibility tree tells them: every node it reports
// live (polite or assertive), each watched in the page for any change of its text. Returns how they
// are named (by id, else by tag).
async function watchLiveRegions(page) {
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("DOM.enable");
    await cdp.send("Accessibility.enable");
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const live = nodes.filter(
        (n) => n.backendDOMNodeId !== undefined &&
            (n.properties ?? []).some((p) => p.name === "live" && ["polite", "assertive"].includes(p.value.value)));
    const names = [];
    for (const node of live) {
        const { object } = await cdp.send("DOM.resolveNode", { backendNodeId: node.backendDOMNodeId });
        const { result } = await cdp.send("Runtime.callFunctionOn", {
            objectId: object.objectId,
            returnByValue: true,
            functionDeclaration: `function () {
                const element = this.nodeType === 1 ? this : this.parentElement;
                const name = element.id || element.tagName.toLowerCase();
                globalThis.oxrLiveChanges ??= [];
                new MutationObserver(() => globalThis.oxrLiveChanges.push(name))
                    .observe(this, { childList: true, characterData: true, subtree: true, attributes: true });
                return name;
            }`,
        });
        names.push(result.value);
    }
    await cdp.detach();
    return names;
}

for (const viewport of [{ width: 1280, height: 800 }, { width: 390, height: 844 }, { width: 320, height: 640 }]) {
    test(
        `at ${viewport.width}x${viewport.height} no live region but the announcer changes while the flight plays`,
        async () => {
            const { page, errors } = await openGaugePage(served.browser, served.base, viewport);
            await page.setInputFiles(
                "#profile-file", { name: "steady.csv", mimeType: "text/csv", buffer: Buffer.from(steady) });
            await page.waitForFunction(() => document.getElementById("profile-message").textContent !== "");
            const live = await watchLiveRegions(page);
            assert.ok(live.includes("announcer"), `the announcer is live: ${live.join(", ")}`);
            assert.ok(!live.includes("readout"), `the readout is no live region: ${live.join(", ")}`);
            // Five seconds of steady play at 10x: the readout changes every frame meanwhile.
            await page.check("input[name=speed][value='10']");
            const start = await page.evaluate(() => {
                globalThis.oxrLiveChanges = [];
                return { updates: globalThis.oxrPage.state().updates, at: performance.now() };
            });
            await page.waitForFunction((s) => performance.now() - s.at > 5000, start, { timeout: 20000 });
            const { changes, updates } = await page.evaluate(
                () => ({ changes: globalThis.oxrLiveChanges, updates: globalThis.oxrPage.state().updates }));
            assert.ok(updates - start.updates > 100, `the flight played: ${updates - start.updates} updates`);
            assert.deepEqual(changes.filter((name) => name !== "announcer"), [], "live regions that changed");
            assert.deepEqual(errors, []);
            await page.close();
        });
}
