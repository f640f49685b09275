// Writing the install into folders the browser let the page write: the new
// panel.cfg with the old one kept as panel.cfg.bak, and OXR.Frugalyzer.gau
// in the simulator's Gauges folder. Every file is written whole through the
// browser's writable stream (the browser puts it in place when it is
// closed, and drops it when it is aborted), read back and compared; a step
// that fails undoes the steps before it, so a failed install leaves the
// folders as they were.

export const kModuleFile = "OXR.Frugalyzer.gau";

export class InstallError extends Error {}

// The module's bytes where the page carries them (the release zip's
// Preview\release.js, which the page loads after its first readout), else null.
export function carriedModule() {
    const hex = globalThis.oxrGaugeModuleHex;
    if (typeof hex !== "string" || hex.length === 0 || hex.length % 2 !== 0) return null;
    return Uint8Array.from({ length: hex.length / 2 }, (_, i) => parseInt(hex.substr(i * 2, 2), 16));
}

const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);
const bytesOf = async (file) => new Uint8Array(await file.arrayBuffer());

// The first of NAME.bak, NAME.bak2, NAME.bak3, … that the folder lacks.
export async function freeBackupName(folder, name) {
    const taken = new Set((await folder.list()).map((entry) => entry.name.toLowerCase()));
    for (let n = 1;; ++n) {
        const candidate = `${name}.bak${n === 1 ? "" : n}`;
        if (!taken.has(candidate.toLowerCase())) return candidate;
    }
}

// Writes a file whole and reads it back. A new file that fails is removed;
// an old one that fails keeps its bytes (the browser drops an aborted write).
async function writeChecked(folder, name, bytes) {
    const existing = await folder.fileHandle(name);
    const handle = existing ?? (await folder.handle.getFileHandle(name, { create: true }));
    let stream = null;
    try {
        stream = await handle.createWritable();
        await stream.write(bytes);
        await stream.close();
        stream = null;
        const back = await bytesOf(await handle.getFile());
        if (!sameBytes(back, bytes))
            throw new InstallError(
                `${name} read back ${back.length} bytes that differ from the ${bytes.length} written`);
    } catch (error) {
        await stream?.abort().catch(() => {});
        if (!existing) await folder.handle.removeEntry(handle.name).catch(() => {});
        throw error;
    }
    return handle.name;
}

const removeFile = (folder, name) => folder.handle.removeEntry(name);

// A list of steps done, undone last first when a later step fails.
class Undo {
    constructor() { this.steps = []; }
    add(step) { this.steps.push(step); }
    async run() {
        for (const step of this.steps.reverse()) await step().catch(() => {});
    }
}

// panel.cfg in its panel folder: the bytes as opened must still be there;
// they are kept as the next free panel.cfg.bak first. Returns the backup's name.
async function savePanelCfg(panelFolder, cfgName, opened, bytes, undo) {
    // A folder gone or turned unreadable since it was opened: nothing is written.
    const now = await panelFolder.file(cfgName).catch((error) => {
        throw new InstallError(`${panelFolder.name} cannot be read now (${error.message}): open it again`);
    });
    if (!now) throw new InstallError(`${cfgName} is no longer in ${panelFolder.name}: open the panel folder again`);
    if (!sameBytes(await bytesOf(now), opened))
        throw new InstallError(`${cfgName} in ${panelFolder.name} has changed since it was opened: open it again`);
    const backup = await freeBackupName(panelFolder, now.name);
    await writeChecked(panelFolder, backup, opened);
    undo.add(() => removeFile(panelFolder, backup));
    try {
        await writeChecked(panelFolder, now.name, bytes);
    } catch (error) {
        // A write that reached the file but read back otherwise: the old bytes again.
        const back = await bytesOf(await panelFolder.file(now.name)).catch(() => null);
        if (back && !sameBytes(back, opened)) await writeChecked(panelFolder, now.name, opened);
        throw error;
    }
    return backup;
}

// The module into Gauges: the same bytes are left alone; other bytes are
// kept as the next free OXR.Frugalyzer.gau.bak before they are replaced.
// Returns what was done: "same", "new" or the backup's name.
async function copyModule(gauges, bytes, undo) {
    const old = await gauges.file(kModuleFile);
    const oldBytes = old ? await bytesOf(old) : null;
    if (oldBytes && sameBytes(oldBytes, bytes)) return { done: "same" };
    if (!oldBytes) {
        const name = await writeChecked(gauges, kModuleFile, bytes);
        undo.add(() => removeFile(gauges, name));
        return { done: "new" };
    }
    const backup = await freeBackupName(gauges, old.name);
    await writeChecked(gauges, backup, oldBytes);
    undo.add(() => removeFile(gauges, backup));
    await writeChecked(gauges, old.name, bytes);
    undo.add(() => writeChecked(gauges, old.name, oldBytes));
    return { done: "replaced", backup };
}

// Gauges made in the simulator's folder, taken out again if the install fails.
async function madeGauges(simulator, undo) {
    const gauges = await simulator.makeFolder("Gauges");
    undo.add(() => simulator.handle.removeEntry(gauges.name, { recursive: true }));
    return gauges;
}

// The install: the module first (alone in Gauges it changes no panel), then
// panel.cfg. module: its bytes, or null where the page carries none;
// gauges: the simulator's Gauges, or null where simulator (its folder) has
// none yet, which the install then makes. Returns { backup, module } for
// the message; throws with all undone.
export async function writeInstall(
    {panelFolder, cfgName, opened, bytes, gauges = null, simulator = null, module = null}) {
    const undo = new Undo();
    try {
        const made = !gauges && simulator && module ? await madeGauges(simulator, undo) : null;
        const into = gauges ?? made;
        const copied = into && module ? {...(await copyModule(into, module, undo)), made: made !== null } : null;
        const backup = await savePanelCfg(panelFolder, cfgName, opened, bytes, undo);
        return { backup, module: copied };
    } catch (error) {
        await undo.run();
        throw error;
    }
}

// The module's state in Gauges against the page's own bytes.
export async function moduleState(gauges, module) {
    const file = await gauges.file(kModuleFile);
    if (!file) return "missing";
    if (!module) return "present";
    return sameBytes(await bytesOf(file), module) ? "same" : "other";
}

export async function deleteModule(gauges) {
    const file = await gauges.fileHandle(kModuleFile);
    if (file) await gauges.handle.removeEntry(file.name);
}
