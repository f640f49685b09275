// The simulator's folder as the installer's browser tests give it: an
// origin-private folder (navigator.storage.getDirectory()) stands in for the
// folder a pilot picks, filled with a small tree and handed to the page
// through its test hook; every file read back to see what a step changed.
import {text} from "./panel_page.mjs";

// The module's bytes as the page carries them from the release zip's release.js.
export const kModule = "4d5a90000300000004000000ffff0000";
export const latin1 = (bytes) => Buffer.from(bytes).toString("latin1");

// A page at the install's start, the stand-in folder emptied and filled with
// the simulator's tree: [path, content, hex] each, content as latin1 text or
// hexadecimal bytes; a path ending in "/" an empty folder. options: viewport
// and the context's other options (a phone's touch), module: the bytes
// the page carries, as hexadecimal.
export async function simulatorPage(browser, base, tree, {
    viewport = {
        width: 1100,
        height: 1000
    },
    ...options
} = {}) {
    const context = await browser.newContext({ viewport, ...options });
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
    await page.goto(base);
    await page.waitForFunction(() => globalThis.oxrPage !== undefined && document.body.dataset.release !== undefined);
    await page.evaluate(async ([files, module]) => {
        globalThis.oxrGaugeModuleHex = module;
        const root = await navigator.storage.getDirectory();
        for await (const name of root.keys()) await root.removeEntry(name, { recursive: true });
        for (const [path, content, hex] of files) {
            const parts = path.split("/");
            let folder = root;
            for (const part of parts.slice(0, -1)) folder = await folder.getDirectoryHandle(part, { create: true });
            if (parts.at(-1) === "") continue;
            const bytes = hex ? Uint8Array.from(content.match(/../g), (pair) => parseInt(pair, 16)) :
                                Uint8Array.from(content, (c) => c.charCodeAt(0));
            const writable = await (await folder.getFileHandle(parts.at(-1), { create: true })).createWritable();
            await writable.write(bytes);
            await writable.close();
        }
    }, [tree, kModule]);
    return { page, errors, close: () => context.close() };
}

// Every file of the stand-in folder: its path and its bytes as latin1 text;
// an empty folder as its path and "/".
export const filesOf = (page) => page.evaluate(async () => {
    const found = {};
    const walk = async (folder, prefix) => {
        let empty = true;
        for await (const [name, handle] of folder.entries()) {
            empty = false;
            if (handle.kind === "directory")
                await walk(handle, `${prefix}${name}/`);
            else {
                const file = await handle.getFile();  // a bitmap by its size and first bytes: a failure stays short
                const bytes = await (file.size > 4096 ? file.slice(0, 64) : file).arrayBuffer();
                found[`${prefix}${name}`] =
                    new TextDecoder("latin1").decode(bytes) + (file.size > 4096 ? `… ${file.size} bytes` : "");
            }
        }
        if (empty && prefix !== "") found[prefix] = "/";
    };
    await walk(await navigator.storage.getDirectory(), "");
    return found;
});

// A folder of the stand-in (FS98 by default) handed to the page as the
// picker would; failing: writes to panel.cfg that stop half way, as on a
// full disk; refused: the pilot says no when the browser asks to let the page
// write; unreadable: every listing fails once globalThis.oxrUnreadable is set.
export const openSimulator = (page, {failing = false, refused = false, unreadable = false, path = "FS98"} = {}) =>
    page.evaluate(async ([failing, refused, unreadable, path]) => {
        const file = (handle) => ({
            kind: "file",
            name: handle.name,
            getFile: () => handle.getFile(),
            createWritable: async () => {
                const real = await handle.createWritable();
                if (!failing || handle.name.toLowerCase() !== "panel.cfg") return real;
                return {
                    write: async (bytes) => {
                        await real.write(bytes.subarray(0, bytes.length >> 1));
                        throw new DOMException("the disk is full", "QuotaExceededError");
                    },
                    close: () => real.close(),
                    abort: () => real.abort(),
                };
            },
        });
        const folder = (handle) => ({
            kind: "directory",
            name: handle.name,
            async *
                entries() {
                    if (globalThis.oxrUnreadable) throw new DOMException("the disk cannot be read", "NotReadableError");
                    for await (const [name, entry] of handle.entries())
                        yield [name, entry.kind === "directory" ? folder(entry) : file(entry)];
                },
            getFileHandle: async (name, options) => file(await handle.getFileHandle(name, options)),
            getDirectoryHandle: async (name, options) => folder(await handle.getDirectoryHandle(name, options)),
            removeEntry: (name, options) => handle.removeEntry(name, options),
            ...(refused ? { queryPermission: async () => "prompt", requestPermission: async () => "denied" } : {}),
        });
        let sim = await navigator.storage.getDirectory();
        for (const part of path.split("/")) sim = await sim.getDirectoryHandle(part);
        await globalThis.oxrPage.panelPlace.openHandle(failing || refused || unreadable ? folder(sim) : sim);
    }, [failing, refused, unreadable, path]);

export const waitForText = (page, name, pattern) =>
    page.waitForFunction(
            ([id, source]) => new RegExp(source).test(document.getElementById(id).textContent),
            [`panel-${name}`, pattern.source], {timeout: 10000})
        .catch(async (error) => {
            throw new Error(`#panel-${name} says "${await text(page, name)}", not ${pattern}: ${error.message}`);
        });
