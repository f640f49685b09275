// The install's writes (web/page/installer/panel_install.js) over folders
// held in memory, made to fail where a disk fails: a write that reads back
// other bytes, a write that stops, a panel.cfg changed since it was opened,
// a module of the same length but other bytes. Each failure leaves every
// file as it was; the module's state is told against the page's own bytes.
import assert from "node:assert/strict";
import {test} from "node:test";

import {folderOfHandle} from "../../../web/page/installer/panel_folder.js";
import {InstallError, kModuleFile, moduleState, writeInstall} from "../../../web/page/installer/panel_install.js";

const bytes = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const text = (data) => Buffer.from(data).toString("latin1");
const kOpened = "[Window00]\r\nfile=a.bmp\r\n";
const kPlaced = `${kOpened}gauge00=OXR.Frugalyzer, 1, 2\r\n`;
const kModule = "MZ this page's module";
const kOtherModule = "MZ another's version!";  // as long as kModule, other bytes

// A folder handle in memory, as the browser's FileSystemDirectoryHandle
// answers; faults.stored(name, bytes) gives what a closed write leaves
// (another's bytes: a disk that reads back otherwise), faults.write(name)
// throws to stop a write.
function memoryFolder(name, tree, faults = {}) {
    const children = new Map();
    const file = (fileName, content) => ({
        kind: "file",
        name: fileName,
        content,
        async getFile() { return new File([this.content], this.name); },
        async createWritable() {
            const pieces = [];
            return {
                write: async (data) => {
                    faults.write?.(this.name);
                    pieces.push(Uint8Array.from(data));
                },
                close: async () => {
                    const written = Uint8Array.from(pieces.flatMap((piece) => [...piece]));
                    this.content = faults.stored?.(this.name, written) ?? written;
                },
                abort: async () => {},
            };
        },
    });
    for (const [key, value] of Object.entries(tree))
        children.set(key, typeof value === "string" ? file(key, bytes(value)) : memoryFolder(key, value, faults));
    return {
        kind: "directory",
        name,
        children,
        async * entries() { yield* children.entries(); },
        async getFileHandle(child, { create = false } = {}) {
            if (!children.has(child) && create) children.set(child, file(child, new Uint8Array(0)));
            if (!children.has(child)) throw new DOMException(`${child} is not there`, "NotFoundError");
            return children.get(child);
        },
        async getDirectoryHandle(child, { create = false } = {}) {
            if (!children.has(child) && create) children.set(child, memoryFolder(child, {}, faults));
            if (!children.has(child)) throw new DOMException(`${child} is not there`, "NotFoundError");
            return children.get(child);
        },
        async removeEntry(child) { children.delete(child); },
    };
}

// Every file below a memory folder, by its path, as latin1 text.
function filesOf(handle, prefix = "") {
    const found = {};
    for (const [name, child] of handle.children)
        Object.assign(
            found,
            child.kind === "file" ? { [`${prefix}${name}`]: text(child.content) } :
                                    filesOf(child, `${prefix}${name}/`));
    return found;
}

// The simulator's folder: its Gauges (holding `module` where given) and an aircraft's panel.
function simulator({ module = null, cfg = kOpened, faults = {} } = {}) {
    const gauges = { "Other.gau": "MZ" };
    if (module) gauges[kModuleFile] = module;
    const handle =
        memoryFolder("FS98", { Gauges: gauges, Aircraft: { Cessna: { panel: { "panel.cfg": cfg } } } }, faults);
    const root = folderOfHandle(handle);
    return {
        handle,
        open: async () => {
            const gaugesFolder = await root.folder("Gauges");
            const panel = await (await (await root.folder("Aircraft")).folder("Cessna")).folder("panel");
            return { panelFolder: panel, gauges: gaugesFolder, root };
        },
    };
}

const install = async (sim, { opened = kOpened, module = kModule } = {}) => {
    const { panelFolder, gauges } = await sim.open();
    return writeInstall({
        panelFolder,
        cfgName: "panel.cfg",
        opened: bytes(opened),
        bytes: bytes(kPlaced),
        gauges,
        module: module && bytes(module)
    });
};

test("an install writes panel.cfg with the old one kept whole, and the module into Gauges", async () => {
    const sim = simulator();
    const done = await install(sim);
    assert.deepEqual(done, { backup: "panel.cfg.bak", module: { done: "new", made: false } });
    const files = filesOf(sim.handle);
    assert.equal(files["Aircraft/Cessna/panel/panel.cfg"], kPlaced);
    assert.equal(files["Aircraft/Cessna/panel/panel.cfg.bak"], kOpened);
    assert.equal(files[`Gauges/${kModuleFile}`], kModule);
});

test("each failure of an install leaves every file as it was", async () => {
    const failures = [
        {
            what: "panel.cfg reads back other bytes than were written",
            faults: {
                stored: (name, data) => (name === "panel.cfg" && text(data) === kPlaced ? bytes(kOpened + ";") : null)
            },
            told: /^panel\.cfg read back 25 bytes that differ from the 54 written$/,
        },
        {
            what: "panel.cfg reads back bytes of its length but others",
            faults: {
                stored: (name, data) =>
                    (name === "panel.cfg" && text(data) === kPlaced ? bytes(kPlaced.replace("1, 2", "2, 1")) : null)
            },
            told: /^panel\.cfg read back 54 bytes that differ from the 54 written$/,
        },
        {
            what: "the write of panel.cfg stops",
            faults: {
                write: (name) => {
                    if (name === "panel.cfg") throw new DOMException("the disk is full", "QuotaExceededError");
                }
            },
            told: /^the disk is full$/,
        },
        {
            what: "another version in Gauges, and panel.cfg's write stops",
            module: kOtherModule,
            faults: {
                write: (name) => {
                    if (name === "panel.cfg") throw new DOMException("the disk is full", "QuotaExceededError");
                }
            },
            told: /^the disk is full$/,
        },
        {
            what: "panel.cfg changed since it was opened",
            opened: `${kOpened}; older`,
            told: /^panel\.cfg in panel has changed since it was opened: open it again$/
        },
    ];
    for (const { what, faults = {}, module = null, opened = kOpened, told } of failures) {
        const sim = simulator({ module, faults });
        const before = filesOf(sim.handle);
        await assert.rejects(
            install(sim, { opened }), (error) => told.test(error.message) || assert.fail(`${what}: ${error.message}`));
        assert.deepEqual(filesOf(sim.handle), before, `${what}: every file as it was`);
    }
    // A read-back that differs is the installer's own refusal.
    const sim = simulator(
        { faults: { stored: (name, data) => (name === "panel.cfg" && text(data) === kPlaced ? bytes("x") : null) } });
    await assert.rejects(install(sim), InstallError);
});

test("another version in Gauges, as long as this one: kept as a .bak and replaced", async () => {
    const sim = simulator({ module: kOtherModule });
    const done = await install(sim);
    assert.deepEqual(done.module, { done: "replaced", backup: `${kModuleFile}.bak`, made: false });
    const files = filesOf(sim.handle);
    assert.equal(files[`Gauges/${kModuleFile}`], kModule);
    assert.equal(files[`Gauges/${kModuleFile}.bak`], kOtherModule);
    const same = simulator({ module: kModule });
    assert.deepEqual((await install(same)).module, { done: "same", made: false });
});

test("the module's state in Gauges against the bytes the page carries", async () => {
    const cases = [
        // [in Gauges, carried by the page, the state]
        [null, kModule, "missing"],
        [null, null, "missing"],
        [kModule, null, "present"],
        [kModule, kModule, "same"],
        [kOtherModule, kModule, "other"],
        [`${kModule}!`, kModule, "other"],
    ];
    for (const [there, carried, state] of cases) {
        const { gauges } = await simulator({ module: there }).open();
        assert.equal(await moduleState(gauges, carried && bytes(carried)), state, `${there} against ${carried}`);
    }
});
