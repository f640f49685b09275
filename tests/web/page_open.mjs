// A new page of the site in the browser tests, at a viewport's size, once it
// shows its first readout; its console errors and uncaught errors collected.
// init: a function run in the page before its own scripts.
export async function openGaugePage(browser, url, viewport, {init = null} = {}) {
    const page = await browser.newPage({ viewport });
    if (init !== null) await page.addInitScript(init);
    const errors = [];
    page.on("console", (m) => {
        if (m.type() === "error") errors.push(m.text());
    });
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.firstReadout !== undefined, null, { timeout: 15000 });
    return { page, errors };
}
