// The docs' pictures of the page: the built site served on 127.0.0.1 and
// shown in headless chromium at a desktop's 1280 x 800, a phone's 390 x 844
// and the narrowest 320 x 640 (at 2 device pixels a CSS pixel), paused in the
// cruise on the alternate speed: each page whole, and the window as a pilot
// sees it with the sample panel dropped on "Add it to your panel".
//   node web/tools/screenshots.mjs SITE OUT_FOLDER
// Writes OUT_FOLDER/web-page-NAME.png and OUT_FOLDER/web-installer-NAME.png
// for NAME desktop, phone and small.
import fs from "node:fs";
import path from "node:path";
import {chromium} from "playwright-core";

import {launchOptions} from "../../tests/web/browser_launch.mjs";
import {dropFiles} from "../../tests/web/page_screens.mjs";
import {samplePanelBitmap, samplePanelCfg} from "../../tests/web/panel/sample_panel.mjs";

import {serveFolder} from "./serve.mjs";

export const kScreens = [
    {name: "desktop", viewport: {width: 1280, height: 800}, deviceScaleFactor: 1, scale: "3"},
    {
        name: "phone",
        viewport: {width: 390, height: 844},
        deviceScaleFactor: 2,
        scale: "4",
        isMobile: true,
        hasTouch: true
    },
    {
        name: "small",
        viewport: {width: 320, height: 640},
        deviceScaleFactor: 2,
        scale: "2",
        isMobile: true,
        hasTouch: true
    },
];

// The sample panel dropped on the installer, its bitmap and the gauge on it scrolled to the middle of the window.
async function installerInView(page) {
    await dropFiles(
        page, "#panel-place",
        [["sample_panel.bmp", samplePanelBitmap()], ["panel.cfg", Buffer.from(samplePanelCfg, "latin1")]]);
    await page.waitForFunction(
        () => /sample_panel\.bmp: /.test(document.getElementById("panel-message").textContent), null,
        { timeout: 15000 });
    await page.locator("#panel-canvas").evaluate((canvas) => canvas.scrollIntoView({ block: "center" }));
    await page.waitForTimeout(300);  // the scroll and the panel's drawing settle
}

// Opens the page on a screen, the flight paused at 172 s (the cruise, green).
export async function openInCruise(browser, url, screen) {
    const context = await browser.newContext({
        viewport: screen.viewport,
        deviceScaleFactor: screen.deviceScaleFactor,
        isMobile: screen.isMobile ?? false,
        hasTouch: screen.hasTouch ?? false,
    });
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.firstReadout !== undefined, null, { timeout: 15000 });
    await page.selectOption("#scale", screen.scale);
    await page.evaluate(() => {
        const { live } = globalThis.oxrPage;
        live.seek(172);
        live.pause();
    });
    await page.waitForTimeout(600);  // the chart is drawn a few times a second
    return { context, page };
}

async function main() {
    const [site, out] = process.argv.slice(2);
    if (!site || !out) {
        console.error("usage: node web/tools/screenshots.mjs SITE OUT_FOLDER");
        process.exit(2);
    }
    fs.mkdirSync(out, { recursive: true });
    const server = await serveFolder(site);
    const browser = await chromium.launch(launchOptions());
    try {
        for (const screen of kScreens) {
            const { context, page } = await openInCruise(browser, `http://127.0.0.1:${server.address().port}/`, screen);
            const file = path.join(out, `web-page-${screen.name}.png`);
            await page.screenshot({ path: file, fullPage: true });
            console.log(`${file}: ${screen.viewport.width} x ${screen.viewport.height}`);
            await installerInView(page);
            const installer = path.join(out, `web-installer-${screen.name}.png`);
            await page.screenshot({ path: installer });
            console.log(`${installer}: ${screen.viewport.width} x ${screen.viewport.height}, the installer in view`);
            await context.close();
        }
    } finally {
        await browser.close();
        server.close();
    }
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
    main().catch((error) => {
        console.error(`screenshots: ${error.message}`);
        process.exit(1);
    });
}
