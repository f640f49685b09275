// The README's pictures of the page: the built site served on 127.0.0.1 and
// shown in headless chromium at a desktop's 1280 x 800 and a phone's 390 x 844
// (at 2 device pixels a CSS pixel), paused in the cruise on the alternate
// speed, each page whole.
//   node web/tools/screenshots.mjs SITE OUT_FOLDER
// Writes OUT_FOLDER/web-page-desktop.png and OUT_FOLDER/web-page-phone.png.
import fs from "node:fs";
import path from "node:path";
import {chromium} from "playwright-core";

import {launchOptions} from "../../tests/web/browser_launch.mjs";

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
];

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
