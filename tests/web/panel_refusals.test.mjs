// The installer keeps no stale state: every refusal after a panel was open
// closes it, so that no Save is offered for the aircraft before and no file
// changes; borrowed panels ([fltsim] alias=) followed to their lender and
// refused where they lead nowhere; a simulator folder without Gauges; the
// answers of Save, Remove and Delete in view beside their buttons; a folder
// that goes away between the open and the Save. On the three screens, in
// Debian's chromium by playwright-core, over an origin-private folder.
import assert from "node:assert/strict";
import {test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {kScreens, wholeInView} from "./page_screens.mjs";
import {text} from "./panel/panel_page.mjs";
import {samplePanelCfg} from "./panel/sample_panel.mjs";
import {filesOf, kModule, latin1, openSimulator, simulatorPage, waitForText} from "./panel/simulator_folder.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
const aircraft = "FS98/Aircraft";
const utf16 = (text) => latin1(Buffer.from(`\ufeff${text}`, "utf16le"));
const borrowing = (lender) => `[fltsim]\r\nalias=${lender}\r\n`;
const kOneMegabyte = 1024 * 1024;

const kTree = [
    ["FS98/Gauges/Sample.Airspeed.gau", "MZ"],
    [`${aircraft}/Cessna/panel/panel.cfg`, samplePanelCfg],
    [`${aircraft}/Big/panel/panel.cfg`, `[Window00]\r\n//${"x".repeat(kOneMegabyte)}\r\n`],
    [`${aircraft}/Wide/panel/panel.cfg`, utf16("[Window00]\r\nfile=a.bmp\r\n")],
    [`${aircraft}/Bare/panel/panel.cfg`, "[Views]\r\nfile=a.bmp\r\n"],
    [`${aircraft}/Ghost/panel/panel.cfg`, borrowing("Missing\\panel")],
    ["FS98/Empty/"],
    ["FS98/NoCfg/panel/readme.txt", "no panel.cfg here"],
];

// The page on a screen, the simulator's folder open and Cessna's panel open in the editor.
async function cessnaOpen(screen, tree = kTree) {
    const opened = await simulatorPage(
        served.browser, served.base, tree,
        { viewport: screen.viewport, isMobile: screen.isMobile ?? false, hasTouch: screen.hasTouch ?? false });
    await chooseCessna(opened.page);
    return opened;
}

async function chooseCessna(page, options) {
    await openSimulator(page, options);
    await page.check("input[name=panel-aircraft][value=Cessna]");
    await waitForText(page, "message", /^Cessna: FS98\\Aircraft\\Cessna\\panel\\panel\.cfg: 2 windows/);
    assert.equal(await text(page, "save"), "Install the gauge in Cessna");
}

// Nothing open after a refusal: no editor, no Save, no aircraft shown as chosen.
async function nothingOpen(page, what) {
    assert.equal(await page.isVisible("#panel-editor"), false, `${what}: the editor closed`);
    assert.equal(await page.isVisible("#panel-save"), false, `${what}: no Save offered`);
    assert.equal(await page.locator("input[name=panel-aircraft]:checked").count(), 0, `${what}: none chosen`);
}

// The refusals after Cessna was open: an aircraft chosen from the list, or another folder opened.
const kRefusals = [
    ["Big", /^Big: panel\.cfg is 1048592 bytes, over 1 MB: not a panel\.cfg the page edits\./],
    ["Wide", /^Wide: panel\.cfg is UTF-16 text, which the simulator does not read/],
    ["Bare", /^Bare: panel\.cfg has no \[WindowNN\] section: not a panel\.cfg\./],
    ["Ghost", /^Ghost: borrows Missing's panel \(alias=Missing\\panel\), which is not in FS98\\Aircraft\.$/],
    ["FS98/Empty", /^Empty: holds no panel\.cfg, no panel folder with one, and no Aircraft folder/],
    ["FS98/NoCfg", /^NoCfg: holds no panel\.cfg, no panel folder with one, and no Aircraft folder/],
];

for (const screen of kScreens) {
    test(`every refusal after Cessna was open closes it: no Save, no file changed, at ${screen.name}`, async () => {
        const { page, errors, close } = await cessnaOpen(screen);
        const before = await filesOf(page);
        for (const [which, told] of kRefusals) {
            if (which.includes("/"))
                await openSimulator(page, { path: which });
            else
                await page.check(`input[name=panel-aircraft][value=${which}]`);
            await waitForText(page, "message", told);
            await nothingOpen(page, which);
            assert.deepEqual(await filesOf(page), before, `${which}: no file changed`);
            assert.deepEqual((await wholeInView(page, ["#panel-message"]))[0].inside, true, `${which}: told in view`);
            await chooseCessna(page);
        }
        assert.deepEqual(errors, []);
        await close();
    });
}

const kBorrowers = [
    ["FS98/Gauges/OXR.Frugalyzer.gau", kModule, true],
    [`${aircraft}/Cessna/panel/panel.cfg`, samplePanelCfg],
    [`${aircraft}/Alias/Panel/PANEL.CFG`, `// borrowed\r\n${borrowing("cessna/PANEL")}`],
    [`${aircraft}/Twin/panel/panel.cfg`, borrowing("Alias\\panel")],
    [`${aircraft}/Self/panel/panel.cfg`, borrowing("Self\\panel")],
    [`${aircraft}/Loop1/panel/panel.cfg`, borrowing("Loop2\\panel")],
    [`${aircraft}/Loop2/panel/panel.cfg`, borrowing("Loop1\\panel")],
    [`${aircraft}/Out/panel/panel.cfg`, borrowing("..\\..\\Gauges")],
    ...[1, 2, 3, 4, 5].map((n) => [`${aircraft}/Step${n}/panel/panel.cfg`, borrowing(`Step${n + 1}\\panel`)]),
    [`${aircraft}/Step6/panel/panel.cfg`, samplePanelCfg],
];

test(
    "a borrowed panel: the lender's panel.cfg edited and saved, the borrower's kept; aliases that lead nowhere refused",
    async () => {
        const { page, errors, close } = await simulatorPage(served.browser, served.base, kBorrowers);
        await openSimulator(page);
        await waitForText(page, "message", /^FS98: the simulator's folder, 13 aircraft with a panel/);
        const list = (await page.locator("#panel-aircraft-list label").allTextContents()).map((line) => line.trim());
        assert.deepEqual(
            list.slice(0, 3),
            [
                "Cessna: no gauge yet",
                "Alias: borrows Cessna's panel: no gauge yet",
                "Twin: borrows Cessna's panel: no gauge yet",
            ],
            "each borrower beside its lender");
        assert.ok(list.includes("Step2: borrows Step6's panel: no gauge yet"), list.join("\n"));

        const before = await filesOf(page);
        for (
            const [which, told] of [
                ["Self", /^Self: its alias=Self\\panel names its own panel\.$/],
                ["Loop1", /^Loop1: its alias leads round in a loop \(Loop1 → Loop2 → Loop1\)\.$/],
                ["Out", /^Out: its alias=\.\.\\\.\.\\Gauges leads outside FS98\\Aircraft\.$/],
                [
                    "Step1",
                    /^Step1: its alias chain \(Step1 → Step2 → Step3 → Step4 → Step5 → …\) is longer than 4 steps\.$/
                ],
        ]) {
            await page.check(`input[name=panel-aircraft][value=${which}]`);
            await waitForText(page, "message", told);
            await nothingOpen(page, which);
        }
        assert.deepEqual(await filesOf(page), before, "nothing written");

        await page.check("input[name=panel-aircraft][value=Alias]");
        await waitForText(
            page, "message",
            /^Alias borrows Cessna's panel: the gauge will show in both\. FS98\\Aircraft\\Cessna\\panel\\panel\.cfg: 2 windows, 18 lines\. sample_panel\.bmp, the bitmap of \[Window00\], is not in/);
        assert.equal(await text(page, "save"), "Install the gauge in Alias (Cessna's panel)");
        await page.fill("#panel-x", "176");
        await page.fill("#panel-y", "164");
        await page.click("#panel-save");
        await waitForText(
            page, "save-message",
            /^"Install the gauge in Alias \(Cessna's panel\)": saved FS98\\Aircraft\\Cessna\\panel\\panel\.cfg with gauge03=OXR\.Frugalyzer, 176, 164/);
        const after = await filesOf(page);
        assert.match(after[`${aircraft}/Cessna/panel/panel.cfg`], /\r\ngauge03=OXR\.Frugalyzer, 176, 164\r\n/);
        assert.equal(after[`${aircraft}/Cessna/panel/panel.cfg.bak`], samplePanelCfg);
        assert.equal(after[`${aircraft}/Alias/Panel/PANEL.CFG`], before[`${aircraft}/Alias/Panel/PANEL.CFG`], "kept");
        assert.equal(after[`${aircraft}/Alias/Panel/PANEL.CFG.bak`], undefined);
        await waitForText(page, "aircraft-list", /Alias: borrows Cessna's panel: the gauge is in \[Window00\] line 15/);

        // Through two steps: Twin borrows Alias's, which is Cessna's.
        await page.check("input[name=panel-aircraft][value=Twin]");
        await waitForText(
            page, "message",
            /^Twin borrows Cessna's panel through Alias: the gauge will show in all 3\. FS98\\Aircraft\\Cessna\\panel\\panel\.cfg/);
        assert.deepEqual(errors, []);
        await close();
    });

test(
    "a simulator folder without Gauges: the page says it makes it, the install makes it and copies the module",
    async () => {
        const tree = kTree.filter(([path]) => path.startsWith(`${aircraft}/Cessna/`));
        const { page, errors, close } = await simulatorPage(served.browser, served.base, tree);
        await openSimulator(page);
        await waitForText(
            page, "module", /^FS98\\Gauges: not there; installing makes it and copies OXR\.Frugalyzer\.gau into it\.$/);
        await page.check("input[name=panel-aircraft][value=Cessna]");
        await waitForText(page, "message", /^Cessna: /);
        await page.click("#panel-save");
        await waitForText(page, "save-message", /\. Made FS98\\Gauges and copied OXR\.Frugalyzer\.gau into it\.$/);
        const files = await filesOf(page);
        assert.equal(files["FS98/Gauges/OXR.Frugalyzer.gau"], latin1(Buffer.from(kModule, "hex")));
        assert.equal(
            await text(page, "module"), "FS98\\Gauges\\OXR.Frugalyzer.gau: there, with the same bytes as this page's.");
        assert.deepEqual(errors, []);
        await close();
    });

for (const screen of kScreens) {
    test(`the answers of Save, Remove and Delete in view beside their buttons at ${screen.name}`, async () => {
        const { page, errors, close } = await cessnaOpen(screen);
        const inView = async (line, what) => {
            const [seen] = await wholeInView(page, [`#panel-${line}`]);
            assert.ok(seen.inside && seen.uncovered, `${what}: #panel-${line} at ${seen.rect} in view and uncovered`);
        };
        await page.click("#panel-save");
        await waitForText(page, "save-message", /^"Install the gauge in Cessna": saved /);
        await inView("save-message", "Save");
        assert.equal(await text(page, "message"), "", "no older answer left standing");
        await page.click("#panel-present button");
        await waitForText(page, "present-message", /^Took out line 15/);
        await inView("present-message", "Remove");
        assert.match(
            await text(page, "plan"),
            /with the lines taken out in FS98\\Aircraft\\Cessna\\panel, keeping the old one whole as a \.bak\.$/);
        await page.click("#panel-save");
        await waitForText(page, "save-message", /"Delete OXR\.Frugalyzer\.gau from Gauges" takes it out too\.$/);
        await inView("save-message", "Save after Remove");
        await page.click("#panel-delete-module");
        await waitForText(page, "module-message", /^Deleted FS98\\Gauges\\OXR\.Frugalyzer\.gau/);
        await inView("module-message", "Delete");
        assert.deepEqual(errors, []);
        await close();
    });
}

test("a panel folder gone or unreadable between the open and the Save: one line, every file as it was", async () => {
    for (const how of ["gone", "unreadable"]) {
        const { page, errors, close } = await simulatorPage(served.browser, served.base, kTree);
        await chooseCessna(page, { unreadable: how === "unreadable" });
        await page.fill("#panel-x", "176");
        await page.evaluate(async (how) => {
            if (how === "unreadable") {
                globalThis.oxrUnreadable = true;  // the page's folders only: filesOf reads past them
                return;
            }
            const root = await navigator.storage.getDirectory();
            const planes = await (await root.getDirectoryHandle("FS98")).getDirectoryHandle("Aircraft");
            await planes.removeEntry("Cessna", { recursive: true });
        }, how);
        const files = await filesOf(page);
        await page.click("#panel-save");
        await waitForText(
            page, "save-message",
            /^Cessna: FS98\\Aircraft\\Cessna\\panel\\panel\.cfg: the save failed \(.+\); nothing changed in the folder, the old panel\.cfg is as it was\.$/);
        assert.equal(await page.isVisible("#panel-message:not(:empty)"), false, "the one line alone");
        assert.deepEqual(await filesOf(page), files, `${how}: every file as it was, no module left in Gauges`);
        assert.deepEqual(errors, []);
        await close();
    }
});

test("the note kept from the last visit is not in the colour of an error", async () => {
    const { page, close } = await simulatorPage(served.browser, served.base, []);
    const [note, error] = await page.evaluate(() => {
        const line = document.getElementById("panel-message");
        line.classList.remove("good");
        return [getComputedStyle(document.getElementById("page-note")).color, getComputedStyle(line).color];
    });
    assert.notEqual(note, error);
    await close();
});
