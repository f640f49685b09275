// The three screens the page's browser tests look at it on (a desktop's
// 1280 x 800, a phone's 390 x 844, the narrowest 320 x 640), and what those
// tests ask of a page there: open it in a context of its own, find an element
// wholly in the window and not hidden under another, drop files on it.

export const kScreens = [
    {name: "1280 x 800", viewport: {width: 1280, height: 800}, deviceScaleFactor: 1},
    {name: "390 x 844", viewport: {width: 390, height: 844}, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    {name: "320 x 640", viewport: {width: 320, height: 640}, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
];

// A page of the site on a screen once it stands as it opens (its first readout, the last visit's state and
// the address's fragment applied); options: colorScheme, reducedMotion, init (run before the page's scripts).
export async function openOnScreen(
    browser, url, screen, {colorScheme = "dark", reducedMotion = "no-preference", init = null} = {}) {
    const context = await browser.newContext({
        viewport: screen.viewport,
        deviceScaleFactor: screen.deviceScaleFactor,
        isMobile: screen.isMobile ?? false,
        hasTouch: screen.hasTouch ?? false,
        colorScheme,
        reducedMotion,
    });
    if (init !== null) await context.addInitScript(init);
    const page = await context.newPage();
    const errors = [];
    page.on("console", (m) => {
        if (m.type() === "error") errors.push(m.text());
    });
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(url);
    await pageStands(page);
    return { context, page, errors };
}

export const pageStands = (page) =>
    page.waitForFunction(() => document.body.dataset.restored === "yes", null, {timeout: 15000});

// For each selector: whether its element is wholly inside the window and its middle not under another element.
export const wholeInView = (page, selectors) => page.evaluate(
    (list) => list.map((selector) => {
        const element = document.querySelector(selector);
        const r = element.getBoundingClientRect();
        const inside = r.width > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
        const top = inside ? document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) : null;
        return {
            selector,
            inside,
            uncovered: top !== null && (top === element || element.contains(top)),
            rect: [Math.round(r.top), Math.round(r.bottom)]
        };
    }),
    selectors);

// Files ([name, bytes] each) dropped on the element `selector`, as a pilot drops them from a folder.
export async function dropFiles(page, selector, files) {
    const named = files.map(([name, bytes]) => [name, Buffer.from(bytes).toString("base64")]);
    await page.evaluate(([target, list]) => {
        const transfer = new DataTransfer();
        for (const [name, base64] of list)
            transfer.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
        const element = document.querySelector(target);
        for (const type of ["dragover", "drop"])
            element.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [selector, named]);
}

// The flight moved to time t and paused there.
export const pauseAt = (page, t) => page.evaluate((time) => {
    globalThis.oxrPage.live.seek(time);
    globalThis.oxrPage.live.pause();
}, t);
