// The install from the page, end to end in a real browser (Debian's
// chromium, headless, by playwright-core): an origin-private folder
// (navigator.storage.getDirectory()) stands in for the folder a pilot picks,
// handed to the page through its test hook. A small simulator tree with two
// aircraft: the install, a second run that finds it and moves it, the removal
// with the offer to delete the module, another module's bytes kept as a
// backup, and a write that fails half way, which changes nothing.
import assert from "node:assert/strict";
import {test} from "node:test";

import {servedSiteInBrowser} from "./browser_launch.mjs";
import {placeAt, text} from "./panel/panel_page.mjs";
import {samplePanelBitmap, samplePanelCfg} from "./panel/sample_panel.mjs";
import {
    filesOf,
    kModule,
    latin1,
    openSimulator,
    simulatorPage as simulatorPageOf,
    waitForText
} from "./panel/simulator_folder.mjs";

const served = servedSiteInBrowser(process.env.OXR_WEB_SITE);
const lastGauge = "gauge02=Sample.Altimeter, 376, 24\r\n";
const withLine = (line) => samplePanelCfg.replace(lastGauge, `${lastGauge}${line}\r\n`);
const learjetCfg = "[Window00]\r\nfile=lear.bmp\r\ngauge00=Lear.Clock, 10, 10\r\n";
// Another version's module bytes.
const kOtherModule = "4d5a9000ffffffff";
const simulatorPage = (tree) => simulatorPageOf(served.browser, served.base, tree);

// The simulator's folder opened as options say, Cessna chosen and the gauge placed at 176, 164;
// before: every file as it was.
async function cessnaPlaced(options) {
    const { page, errors } = await simulatorPage(kTree);
    const before = await filesOf(page);
    await openSimulator(page, options);
    await page.check("input[name=panel-aircraft][value=Cessna]");
    await waitForText(page, "message", /Sample_Panel\.BMP: 512 x 232 pixels/);
    await placeAt(page, 176, 164);
    return { page, errors, before };
}

const kTree = [
    ["FS98/Gauges/Sample.Airspeed.gau", "MZ"],
    ["FS98/Aircraft/Cessna/panel/panel.cfg", samplePanelCfg],
    ["FS98/Aircraft/Cessna/panel/Sample_Panel.BMP", latin1(samplePanelBitmap())],
    ["FS98/Aircraft/Learjet/Panel/PANEL.CFG", learjetCfg],
    ["FS98/Aircraft/Learjet/Panel/PANEL.CFG.bak", "an older copy"],
    ["FS98/Aircraft/Glider/model/glider.mdl", "no panel"],
];

test("install, a second run, a move, the removal and the module deleted", async () => {
    const { page, errors } = await simulatorPage(kTree);
    await openSimulator(page);
    await waitForText(
        page, "message", /^FS98: the simulator's folder, 2 aircraft with a panel; none has the gauge yet/);
    assert.equal(await text(page, "module"), "FS98\\Gauges\\OXR.Frugalyzer.gau: not there yet; installing copies it.");
    assert.equal(await page.isHidden("#panel-delete-module"), true, "no delete offered for a module not there");
    await page.check("input[name=panel-aircraft][value=Cessna]");
    // Its panel folder: panel.cfg and the window's bitmap found in any case.
    await waitForText(
        page, "message",
        /^Cessna: FS98\\Aircraft\\Cessna\\panel\\panel\.cfg: 2 windows, 18 lines\. Sample_Panel\.BMP: 512 x 232 pixels, the background of \[Window00\]\.$/);
    await placeAt(page, 176, 164);
    assert.equal(await text(page, "save"), "Install the gauge in Cessna");
    await page.click("#panel-save");
    await waitForText(
        page, "save-message", /^"Install the gauge in Cessna": saved FS98\\Aircraft\\Cessna\\panel\\panel\.cfg/);
    assert.match(
        await text(page, "save-message"),
        /\(read back: the same 360 bytes\); the old one is panel\.cfg\.bak\. Copied OXR\.Frugalyzer\.gau into FS98\\Gauges\.$/);
    let files = await filesOf(page);
    assert.equal(files["FS98/Aircraft/Cessna/panel/panel.cfg"], withLine("gauge03=OXR.Frugalyzer, 176, 164"));
    assert.equal(files["FS98/Aircraft/Cessna/panel/panel.cfg.bak"], samplePanelCfg);
    assert.equal(files["FS98/Gauges/OXR.Frugalyzer.gau"], latin1(Buffer.from(kModule, "hex")));

    // A second run finds it, and moves it: the backup beside the first one.
    await page.reload();
    await page.waitForFunction(() => globalThis.oxrPage !== undefined && document.body.dataset.release !== undefined);
    await page.evaluate((module) => {
        globalThis.oxrGaugeModuleHex = module;
    }, kModule);
    await openSimulator(page);
    await waitForText(page, "message", /the gauge is in Cessna\.$/);
    assert.match(await text(page, "aircraft-list"), /Cessna: the gauge is in \[Window00\] line 15/);
    assert.match(await text(page, "aircraft-list"), /Learjet: no gauge yet/);
    assert.equal(
        await text(page, "module"), "FS98\\Gauges\\OXR.Frugalyzer.gau: there, with the same bytes as this page's.");
    assert.equal(await page.isHidden("#panel-delete-module"), true);
    await page.check("input[name=panel-aircraft][value=Cessna]");
    await waitForText(page, "present", /is in this panel already: \[Window00\], line 15/);
    await placeAt(page, 40, 100);
    assert.equal(await text(page, "save"), "Save the gauge's new place in Cessna");
    await page.click("#panel-save");
    await waitForText(
        page, "save-message",
        /the old one is panel\.cfg\.bak2\. FS98\\Gauges\\OXR\.Frugalyzer\.gau has these bytes already: left alone\.$/);
    files = await filesOf(page);
    assert.equal(files["FS98/Aircraft/Cessna/panel/panel.cfg"], withLine("gauge03=OXR.Frugalyzer, 40, 100"));
    assert.equal(files["FS98/Aircraft/Cessna/panel/panel.cfg.bak"], samplePanelCfg, "the first backup kept");
    assert.equal(files["FS98/Aircraft/Cessna/panel/panel.cfg.bak2"], withLine("gauge03=OXR.Frugalyzer, 176, 164"));

    // Remove: the line out, and with no aircraft naming the gauge, the module deleted on request.
    await page.click("#panel-present button");
    await waitForText(page, "save", /^Take the gauge out of Cessna's panel$/);
    await page.click("#panel-save");
    await waitForText(
        page, "save-message",
        /No aircraft's panel\.cfg names OXR\.Frugalyzer now: "Delete OXR\.Frugalyzer\.gau from Gauges" takes it out too\.$/);
    assert.equal((await filesOf(page))["FS98/Aircraft/Cessna/panel/panel.cfg"], samplePanelCfg);
    await page.click("#panel-delete-module");
    await waitForText(page, "module-message", /^Deleted FS98\\Gauges\\OXR\.Frugalyzer\.gau/);
    files = await filesOf(page);
    assert.equal(files["FS98/Gauges/OXR.Frugalyzer.gau"], undefined);
    assert.equal(files["FS98/Gauges/Sample.Airspeed.gau"], "MZ", "other gauges left alone");
    assert.deepEqual(errors, []);
    await page.close();
});

test("another module's bytes in Gauges kept as a backup; a panel.cfg.bak there already kept too", async () => {
    const { page, errors } = await simulatorPage([...kTree, ["FS98/Gauges/OXR.Frugalyzer.gau", kOtherModule, true]]);
    await openSimulator(page);
    await waitForText(page, "module", /there, with other bytes \(another version\): installing keeps it as a \.bak/);
    await page.check("input[name=panel-aircraft][value=Learjet]");
    await waitForText(
        page, "message",
        /^Learjet: FS98\\Aircraft\\Learjet\\Panel\\PANEL\.CFG: 1 window, 3 lines\. lear\.bmp, the bitmap of \[Window00\], is not in/);
    await placeAt(page, 300, 20);
    await page.click("#panel-save");
    await waitForText(
        page, "save-message",
        /the old one is PANEL\.CFG\.bak2\. FS98\\Gauges held a OXR\.Frugalyzer\.gau with other bytes: kept as OXR\.Frugalyzer\.gau\.bak, and replaced\.$/);
    const files = await filesOf(page);
    assert.equal(files["FS98/Aircraft/Learjet/Panel/PANEL.CFG"], `${learjetCfg}gauge01=OXR.Frugalyzer, 300, 20\r\n`);
    assert.equal(files["FS98/Aircraft/Learjet/Panel/PANEL.CFG.bak"], "an older copy", "never overwritten");
    assert.equal(files["FS98/Aircraft/Learjet/Panel/PANEL.CFG.bak2"], learjetCfg);
    assert.equal(files["FS98/Gauges/OXR.Frugalyzer.gau.bak"], latin1(Buffer.from(kOtherModule, "hex")));
    assert.equal(files["FS98/Gauges/OXR.Frugalyzer.gau"], latin1(Buffer.from(kModule, "hex")));
    assert.deepEqual(errors, []);
    await page.close();
});

test("a write that fails half way: one line, nothing half-written, the folders as they were", async () => {
    const { page, errors, before } = await cessnaPlaced({ failing: true });
    await page.click("#panel-save");
    await waitForText(page, "save-message", /^Cessna: FS98\\Aircraft\\Cessna\\panel\\panel\.cfg: the save failed/);
    assert.equal(
        await text(page, "save-message"),
        "Cessna: FS98\\Aircraft\\Cessna\\panel\\panel.cfg: the save failed (the disk is full); nothing changed in the " +
            "folder, the old panel.cfg is as it was.");
    assert.deepEqual(await filesOf(page), before, "no file added, changed or left half-written");
    assert.deepEqual(errors, []);
    await page.close();
});

test("a page without the module's bytes installs panel.cfg and says where to copy the module by hand", async () => {
    const { page } = await simulatorPage(kTree);
    await page.evaluate(() => {
        delete globalThis.oxrGaugeModuleHex;
    });
    await openSimulator(page);
    await waitForText(
        page, "module",
        /not there yet, and this page does not carry it: copy OXR\.Frugalyzer\.gau from the zip into FS98\\Gauges by hand\.$/);
    await page.check("input[name=panel-aircraft][value=Cessna]");
    await waitForText(page, "message", /Sample_Panel\.BMP/);
    await page.click("#panel-save");
    await waitForText(
        page, "save-message",
        /This page does not carry OXR\.Frugalyzer\.gau: copy it from the zip into FS98\\Gauges by hand\.$/);
    assert.equal((await filesOf(page))["FS98/Gauges/OXR.Frugalyzer.gau"], undefined);
    await page.close();
});

test("the write refused when the browser asks: panel.cfg downloaded, and where each file goes", async () => {
    const { page, errors, before } = await cessnaPlaced({ refused: true });
    const [download] = await Promise.all([page.waitForEvent("download"), page.click("#panel-save")]);
    assert.equal(download.suggestedFilename(), "panel.cfg");
    await waitForText(
        page, "save-message",
        /^"Install the gauge in Cessna": panel\.cfg with gauge03=OXR\.Frugalyzer, 176, 164 in \[Window00\] is in your downloads: put it in the folder it came from, FS98\\Aircraft\\Cessna\\panel in place of the old one, keeping that as panel\.cfg\.bak\. Copy OXR\.Frugalyzer\.gau from the zip into the simulator's Gauges folder too\.$/);
    assert.deepEqual(await filesOf(page), before, "nothing written");
    assert.deepEqual(errors, []);
    await page.close();
});
