// How the page's browser tests and benchmark start Debian's chromium: headless,
// and without its sandbox when run as root (CI runs as root); and Debian's firefox-esr.
import {after, before} from "node:test";
import {chromium} from "playwright-core";
import puppeteer from "puppeteer-core";

import {serveFolder} from "../../web/tools/serve.mjs";

export const chromiumPath = process.env.OXR_CHROMIUM ?? "/usr/bin/chromium";

export function launchOptions() {
    const args = ["--disable-gpu", "--disable-dev-shm-usage"];
    if (typeof process.getuid === "function" && process.getuid() === 0) args.push("--no-sandbox");
    return { executablePath: chromiumPath, headless: true, args };
}

// For a test file: the site served on 127.0.0.1 and chromium started before
// its tests, both stopped after. The handle's base, server and browser are
// set once the tests start.
export function servedSiteInBrowser(site) {
    const handle = { base: "", server: null, browser: null };
    before(async () => {
        handle.server = await serveFolder(site);
        handle.base = `http://127.0.0.1:${handle.server.address().port}/`;
        handle.browser = await chromium.launch(launchOptions());
    });
    after(async () => {
        await handle.browser?.close();
        handle.server?.close();
    });
    return handle;
}

export const firefoxPath = process.env.OXR_FIREFOX ?? "/usr/bin/firefox-esr";

// Debian's firefox-esr, headless, driven over WebDriver BiDi by puppeteer-core
// (which brings no browser of its own). Its profile is a temporary one, removed on close.
export function launchFirefox() {
    return puppeteer.launch({ browser: "firefox", executablePath: firefoxPath, headless: true });
}
