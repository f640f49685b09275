// The folders "Add it to your panel" reads, whatever gave them: a folder
// handle (the browser's folder picker, a folder dropped where the browser
// hands out handles, or the origin-private folder a test stands in with),
// which the page may also write; or a read-only tree of files (<input
// webkitdirectory>, a dropped folder's entries). Windows names files in any
// case, so every name is found in any case.

export const sameName = (a, b) => a.toLowerCase() === b.toLowerCase();
// The last part of a path as panel.cfg writes it (either slash).
export const baseName = (path) => path.split(/[\\/]/).pop();

// A folder of a FileSystemDirectoryHandle: read and written through it.
class HandleFolder {
    constructor(handle, parent = null) {
        this.handle = handle;
        this.name = handle.name;
        this.parent = parent;
        this.writable = true;
    }

    async list() {
        const found = [];
        for await (const [name, handle] of this.handle.entries()) found.push({ name, kind: handle.kind, handle });
        return found;
    }

    async folder(name) {
        const entry = (await this.list()).find((e) => e.kind === "directory" && sameName(e.name, name));
        return entry ? new HandleFolder(entry.handle, this) : null;
    }

    async fileHandle(name) {
        const entry = (await this.list()).find((e) => e.kind === "file" && sameName(e.name, name));
        return entry ? entry.handle : null;
    }

    async file(name) {
        const handle = await this.fileHandle(name);
        return handle ? handle.getFile() : null;
    }

    // A folder made in this one (the install's Gauges, where the simulator's folder has none).
    async makeFolder(name) {
        return new HandleFolder(await this.handle.getDirectoryHandle(name, { create: true }), this);
    }

    // Write permission, asked for where the browser asks (a picked folder);
    // false where it is refused.
    async mayWrite() {
        const root = this.root().handle;
        if (typeof root.queryPermission !== "function") return true;
        const mode = { mode: "readwrite" };
        if ((await root.queryPermission(mode)) === "granted") return true;
        return typeof root.requestPermission === "function" && (await root.requestPermission(mode)) === "granted";
    }

    root() { return this.parent ? this.parent.root() : this; }

    path() { return this.parent ? `${this.parent.path()}\\${this.name}` : this.name; }
}

// A read-only folder of files and folders given as a tree of plain records,
// { name, files: [File], folders: [tree] }, or read lazily from a dropped
// folder's FileSystemDirectoryEntry.
class ReadOnlyFolder {
    constructor(name, read, parent = null) {
        this.name = name;
        this.read = read;  // async () => [{ name, kind, file?, read? }]
        this.parent = parent;
        this.writable = false;
        this.listed = null;
    }

    async list() {
        this.listed ??= await this.read();
        return this.listed;
    }

    async folder(name) {
        const entry = (await this.list()).find((e) => e.kind === "directory" && sameName(e.name, name));
        return entry ? new ReadOnlyFolder(entry.name, entry.read, this) : null;
    }

    async file(name) {
        const entry = (await this.list()).find((e) => e.kind === "file" && sameName(e.name, name));
        return entry ? entry.file() : null;
    }

    async mayWrite() { return false; }

    root() { return this.parent ? this.parent.root() : this; }

    path() { return this.parent ? `${this.parent.path()}\\${this.name}` : this.name; }
}

export const folderOfHandle = (handle) => new HandleFolder(handle);

// The files of <input webkitdirectory>, each with its path below the picked folder.
export function folderOfFileList(files) {
    const top = { folders: new Map(), files: [] };
    for (const file of files) {
        const parts = (file.webkitRelativePath || file.name).split("/");
        let at = top;
        for (const part of parts.slice(0, -1)) {
            if (!at.folders.has(part)) at.folders.set(part, { folders: new Map(), files: [] });
            at = at.folders.get(part);
        }
        at.files.push(file);
    }
    const reader = (tree) => async () =>
        [...[...tree.folders].map(([name, sub]) => ({ name, kind: "directory", read: reader(sub) })),
         ...tree.files.map((file) => ({ name: file.name, kind: "file", file: async () => file })),
    ];
    // The picked folder is the one part all paths share.
    const [name, only] = top.folders.size === 1 ? [...top.folders][0] : ["the folder", top];
    return new ReadOnlyFolder(name, reader(only));
}

// A dropped folder's entry (webkitGetAsEntry), read a batch at a time.
export function folderOfEntry(entry) {
    const reader = (directory) => async () => {
        const all = [];
        const batches = directory.createReader();
        for (;;) {
            const batch = await new Promise((resolve, reject) => batches.readEntries(resolve, reject));
            if (batch.length === 0) break;
            all.push(...batch);
        }
        return all.map(
            (e) => e.isDirectory ?
                { name: e.name, kind: "directory", read: reader(e) } :
                { name: e.name, kind: "file", file: () => new Promise((resolve, reject) => e.file(resolve, reject)) });
    };
    return new ReadOnlyFolder(entry.name, reader(entry));
}

// A file by a path below a folder as panel.cfg writes it (file=panel.bmp,
// or a path with \ or /, and .. for the folder above), found in any case.
export async function fileAtPath(folder, path) {
    const parts = path.split(/[\\/]/).filter((part) => part !== "" && part !== ".");
    let at = folder;
    for (const part of parts.slice(0, -1)) {
        at = part === ".." ? at.parent : await at.folder(part);
        if (!at) return null;
    }
    return parts.length > 0 ? at.file(parts[parts.length - 1]) : null;
}

// What a chosen folder is: an aircraft's panel folder (it holds panel.cfg),
// an aircraft's folder (its panel folder holds one), or the simulator's own
// folder (it holds Aircraft, and Gauges unless none was made yet: gauges null).
export async function kindOfFolder(folder) {
    if (await folder.file("panel.cfg")) return { kind: "panel", panel: folder };
    const panel = await folder.folder("panel");
    if (panel && (await panel.file("panel.cfg"))) return { kind: "panel", panel };
    const [gauges, aircraft] = await Promise.all([folder.folder("Gauges"), folder.folder("Aircraft")]);
    if (aircraft) return { kind: "simulator", root: folder, gauges, aircraft };
    return null;
}

// The aircraft of a simulator folder that have a panel: Aircraft\*\panel\panel.cfg.
export async function aircraftWithPanels(aircraftFolder) {
    const found = [];
    for (const entry of await aircraftFolder.list()) {
        if (entry.kind !== "directory") continue;
        const plane = await aircraftFolder.folder(entry.name);
        const panel = await plane.folder("panel");
        const cfg = panel && (await panel.file("panel.cfg"));
        if (cfg) found.push({ name: plane.name, panel, cfg });
    }
    return found.sort((a, b) => a.name.localeCompare(b.name));
}
