// How the page's browser tests and benchmark start Debian's chromium: headless,
// and without its sandbox when run as root (CI runs as root); and Debian's firefox-esr.
import fs from "node:fs";
import path from "node:path";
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
        handle.browser = counted(await chromium.launch(launchOptions()));
    });
    after(async () => {
        await handle.browser?.close();
        handle.server?.close();
    });
    return handle;
}

// With OXR_PAGE_COVERAGE set to a folder (`make coverage`), each page opened
// through the handle's browser keeps the counts V8 takes of page.js, written
// there as JSON (playwright's coverage entries without their source) when
// the page, its context or the browser closes.
const coverageFolder = process.env.OXR_PAGE_COVERAGE;
const openPages = new Set();
let pagesWritten = 0;

async function writeCounts(page) {
    if (!openPages.delete(page)) return;
    const entries = await page.coverage.stopJSCoverage().catch(() => []);
    const counts = entries.filter((e) => e.url.endsWith("/page.js")).map(({ url, functions }) => ({ url, functions }));
    if (counts.length === 0) return;
    const file = path.join(coverageFolder, `page-${process.pid}-${pagesWritten++}.json`);
    fs.writeFileSync(file, JSON.stringify(counts));
}

// target with some of its methods replaced, the others bound to it.
function withMethods(target, methods) {
    return new Proxy(target, {
        get(object, name) {
            if (Object.hasOwn(methods, name)) return methods[name];
            const value = Reflect.get(object, name, object);
            return typeof value === "function" ? value.bind(object) : value;
        },
    });
}

async function countedPage(page) {
    await page.coverage.startJSCoverage({ resetOnNavigation: false });
    openPages.add(page);
    return withMethods(page, {
        close: async (...options) => {
            await writeCounts(page);
            return page.close(...options);
        },
    });
}

async function writeEveryPage(pages) {
    for (const page of pages) await writeCounts(page);
}

function countedContext(context) {
    return withMethods(context, {
        newPage: async () => countedPage(await context.newPage()),
        close: async (...options) => {
            await writeEveryPage(context.pages());
            return context.close(...options);
        },
    });
}

function counted(browser) {
    if (coverageFolder === undefined) return browser;
    fs.mkdirSync(coverageFolder, { recursive: true });
    return withMethods(browser, {
        newPage: async (...options) => countedPage(await browser.newPage(...options)),
        newContext: async (...options) => countedContext(await browser.newContext(...options)),
        close: async () => {
            await writeEveryPage([...openPages]);
            return browser.close();
        },
    });
}

export const firefoxPath = process.env.OXR_FIREFOX ?? "/usr/bin/firefox-esr";

// Debian's firefox-esr, headless, driven over WebDriver BiDi by puppeteer-core
// (which brings no browser of its own). Its profile is a temporary one, removed on close.
export function launchFirefox() {
    return puppeteer.launch({ browser: "firefox", executablePath: firefoxPath, headless: true });
}
