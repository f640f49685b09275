// "Add it to your panel": the pilot opens the aircraft's panel folder (or its
// panel.cfg and a window's bitmap), places the live gauge on the window's
// bitmap and saves the edited panel.cfg: into the folder itself where the
// browser lets the page write it (the old one kept as panel.cfg.bak), else
// as a download. With the simulator's own folder open the page installs the
// gauge in a chosen aircraft and copies OXR.Frugalyzer.gau into Gauges. The
// editing is web/core/panel_cfg/panel_cfg.js, which changes nothing but the gauge's
// line; the reading runs in a worker, so a huge panel never holds the page.

import {PanelBitmapError} from "../../core/panel_cfg/panel_bitmap.js";
import {
    insertionLine,
    kGaugeName,
    kMaxPanelCfgBytes,
    PanelCfgError,
    plannedPlace,
    shownLine,
    tooBig,
    windowsNaming
} from "../../core/panel_cfg/panel_cfg.js";
import {download} from "../download.js";
import {element} from "../element.js";

import {PanelAircraft} from "./panel_aircraft.js";
import {PanelCanvas} from "./panel_canvas.js";
import {baseName, fileAtPath, folderOfEntry, folderOfFileList, folderOfHandle, kindOfFolder} from "./panel_folder.js";
import {carriedModule, kModuleFile, writeInstall} from "./panel_install.js";
import {PanelReader} from "./panel_reader.js";

// Beyond this a file cannot be a bitmap of 4096 x 4096 pixels at 32 bits.
const kMaxBitmapFileBytes = 4096 * 4096 * 4 + 65536;
// Lists the page shows in full; a panel may hold far more (20,000 windows).
const kListedWindows = 60;
const kListedEntries = 40;
const kPosition = /^[+-]?\d{1,5}$/;
const two = (number) => String(number).padStart(2, "0");
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));
const plural = (n, one, many = `${one}s`) => `${n.toLocaleString("en")} ${n === 1 ? one : many}`;

// A dropped file by its name, else by its first bytes ("BM").
const isBitmapFile = async (file) => {
    const start = new Uint8Array(await file.slice(0, 2).arrayBuffer());
    return /\.bmp$/i.test(file.name) || (start.length === 2 && start[0] === 0x42 && start[1] === 0x4d);
};

// A warning when the gauge stands outside the window's bitmap: the panel
// allows it, and draws what stands inside.
function outsideWarning({ x, y }, size, area) {
    if (!area || (x >= 0 && y >= 0 && x + size.width <= area.width && y + size.height <= area.height)) return "";
    const apart = x >= area.width || y >= area.height || x + size.width <= 0 || y + size.height <= 0;
    return `At ${x}, ${y} the gauge stands ${apart ? "outside" : "partly outside"} the ${area.width} x ` +
        `${area.height} bitmap. The panel allows it; that part of the gauge may not show.`;
}

// What a window's numbers lack or use twice; the page leaves those lines.
function numberFaults(section) {
    const gap = ([first, last]) =>
        `no gauge${two(first)}${last > first ? ` to gauge${two(last)}` : ""}: a gap in the numbers`;
    const doubled = ({ number, lines }) => {
        const times = lines.length === 2 ? "twice" : `${lines.length} times`;
        const shown = lines.slice(0, 6).join(", ") + (lines.length > 6 ? ", …" : "");
        return `gauge${two(number)} used ${times} (lines ${shown})`;
    };
    return [...section.gaps.slice(0, 6).map(gap), ...section.doubled.slice(0, 6).map(doubled)];
}

export class PanelPlace {
    constructor(root, live) {
        this.root = root;
        this.$ = (name) => root.querySelector(`#panel-${name}`);
        this.reader = new PanelReader();
        this.cfg = null;           // the working copy, with any removals
        this.opened = null;        // the bytes as opened, or as last saved
        this.removing = 0;         // copies taken out by Remove: Save saves the working copy without them
        this.folder = null;        // the panel folder the panel.cfg came from, if any
        this.dropped = new Map();  // bitmaps dropped or picked, by their names in lower case
        this.chosen = null;        // the window (its section, as the simulator reads it) to show the gauge
        this.planned = null;       // what Save will do, as the core plans it (plannedPlace)
        this.position = { x: 0, y: 0 };
        this.showing = 0;  // the bitmap asked for last; an older answer is dropped
        this.canvas = new PanelCanvas(this.$("canvas"), live, (x, y) => this.moveTo(x, y));
        this.aircraft = new PanelAircraft(this, (text, good) => this.say(text, good));
        this.$("cfg-file").addEventListener("change", (event) => this.picked(event, (files) => this.openFiles(files)));
        this.$("bitmap-file")
            .addEventListener("change", (event) => this.picked(event, (files) => this.openFiles(files)));
        this.$("folder-input")
            .addEventListener(
                "change", (event) => this.picked(event, (files) => this.openFolder(folderOfFileList(files))));
        const picker = typeof globalThis.showDirectoryPicker === "function";
        this.$("folder").hidden = !picker;
        this.$("folder-pick").hidden = picker;
        this.$("folder").addEventListener("click", () => this.pickFolder());
        this.$("fit").addEventListener("change", () => this.canvas.setFit(this.$("fit").checked));
        for (const axis of ["x", "y"]) this.$(axis).addEventListener("input", () => this.typed());
        this.$("window-number").addEventListener("change", () => this.typedWindow());
        this.$("save").addEventListener("click", () => this.save());
        // Files dragged over here are this section's; their drop is the page's routing (drop_routing.js).
        root.addEventListener("dragover", (event) => {
            event.preventDefault();
            event.stopPropagation();
            root.classList.add("dropping");
        });
        root.addEventListener("dragleave", () => root.classList.remove("dropping"));
    }

    say(text, good = false) {
        const line = this.$("message");
        line.textContent = text.length > 500 ? `${text.slice(0, 500)}…` : text;  // a hostile name cut short
        line.classList.toggle("good", good);
    }

    picked(event, open) {
        const files = [...event.target.files];
        event.target.value = "";
        if (files.length > 0) open(files);
    }

    async pickFolder() {
        let handle;
        try {
            // Read only for now: Save asks to write, and a pilot who says no gets a download instead.
            handle = await globalThis.showDirectoryPicker({ id: "oxr-panel" });
        } catch (error) {
            if (error.name !== "AbortError") this.say(`The folder cannot be opened (${error.message}).`);
            return;
        }
        await this.openHandle(handle);
    }

    // A folder handle, from the picker, or the test's origin-private folder.
    openHandle(handle) { return this.openFolder(folderOfHandle(handle)); }

    // A dropped folder by its handle where the browser gives one (the page
    // may then write it), else by its entry; files as they are. Handles and
    // entries are asked for while the drop lasts.
    async drop(transfer) {
        if (!transfer) return;
        const items = [...transfer.items].filter((item) => item.kind === "file");
        const handles = items.map((item) => item.getAsFileSystemHandle?.().catch(() => null) ?? null);
        const entries = items.map((item) => item.webkitGetAsEntry?.() ?? null);
        const files = [...transfer.files];
        for (const [i, handle] of handles.entries()) {
            const folder = await handle;
            if (folder?.kind === "directory") return this.openFolder(folderOfHandle(folder));
            if (entries[i]?.isDirectory) return this.openFolder(folderOfEntry(entries[i]));
        }
        return this.openFiles(files);
    }

    // The aircraft's panel folder (or its folder), or the simulator's own.
    async openFolder(folder) {
        try {
            const found = await kindOfFolder(folder);
            if (!found) {
                return this.say(
                    `${folder.name}: holds no panel.cfg, no panel folder with one, and no Gauges and ` +
                    "Aircraft folders: open the aircraft's panel folder, or the simulator's folder.");
            }
            if (found.kind === "simulator") return this.aircraft.open(found);
            this.aircraft.close();
            return this.openPanelFolder(found.panel);
        } catch (error) {
            return this.say(`${folder.name}: cannot be read (${error.message}).`);
        }
    }

    // An aircraft's panel folder: its panel.cfg, and each window's bitmap found by its file=.
    async openPanelFolder(panel, opened = "") {
        const file = await panel.file("panel.cfg");
        if (!file) return this.say(`${panel.path()}: its panel.cfg is gone: open the folder again.`);
        this.dropped.clear();
        return this.openCfg(file, panel, opened);
    }

    // Files picked or dropped: the panel.cfg first, then each bitmap, which
    // goes to the window whose file= names it.
    async openFiles(files) {
        const kinds = await Promise.all(files.map(isBitmapFile));
        const cfgs = files.filter((_, i) => !kinds[i]);
        const bitmaps = files.filter((_, i) => kinds[i]);
        if (cfgs.length > 0) {
            this.aircraft.close();
            this.dropped.clear();
            if (!(await this.openCfg(cfgs[0], null))) return;  // its line stays the last said
        }
        if (bitmaps.length === 0) return;
        if (!this.cfg)
            return this.say(
                `${bitmaps[0].name}: open the panel.cfg first, then the bitmap of the window that is ` +
                "to show the gauge.");
        for (const file of bitmaps) this.dropped.set(file.name.toLowerCase(), file);
        // The window whose file…= key names a bitmap just given, the chosen one first.
        const naming =
            bitmaps.flatMap((file) => windowsNaming(this.cfg, file.name).map((named) => ({...named, file })));
        const own = naming.find(({ section }) => section === this.chosen) ?? naming[0];
        if (!own) return this.showBitmapFile(bitmaps[0], null);
        // Of the window's bitmaps given, the one its first key names (file= before file_1024=).
        const order = (named) => own.section.bitmaps.findIndex(({ key }) => key === named.key);
        const named = naming.filter(({ section }) => section === own.section).sort((a, b) => order(a) - order(b))[0];
        if (named.section !== this.chosen) this.chooseWindow(named.section);
        return this.showBitmapFile(named.file, named.key);
    }

    async openCfg(file, folder, opened = "") {
        try {
            if (file.size > kMaxPanelCfgBytes) throw tooBig(file.name, file.size);  // never read whole
            const cfg = await this.reader.readCfg(new Uint8Array(await file.arrayBuffer()), file.name);
            await nextTask();  // the answer of 60,000 entries taken in, the lists made in a task of their own
            this.cfg = cfg;
            this.opened = cfg.bytes;
            this.removing = 0;
            this.folder = folder;
            const here = cfg.present[0];
            // The gauge's window: where a section the simulator skips holds it, the one read in its place.
            this.chosen = here ? (here.section.readInstead ?? here.section) : cfg.windows[0];
            this.position = here && here.gauge.x !== null && here.gauge.y !== null ?
                { x: here.gauge.x, y: here.gauge.y } :
                { x: 0, y: 0 };
            this.$("editor").hidden = false;  // shown first: the plain area fits the box it then has
            this.canvas.setBitmap(null);
            this.$("fit").checked = this.canvas.fit;
            const where = folder ? `${folder.path()}\\${file.name}` : file.name;
            const read =
                `${opened}${where}: ${plural(cfg.windows.length, "window")}, ${plural(cfg.lines.length, "line")}.`;
            this.say(read, true);
            this.showCfg();
            const missing = folder ? await this.showBitmap(`${read} `) : "";
            if (missing) this.say(`${read} ${missing}`);
            return true;
        } catch (error) {
            this.say(
                error instanceof PanelCfgError ? error.message : `${file.name}: cannot be read (${error.message})`);
            return false;
        }
    }

    chosenSection() { return this.chosen; }

    // The chosen window's bitmap, from the files given or the panel folder,
    // by the first of its file…= keys that is there. Returns what is missing.
    // lead: what the message says before the bitmap's line.
    async showBitmap(lead = "") {
        const section = this.chosenSection();
        for (const { key, file: path } of section.bitmaps) {
            const file = await this.bitmapAt(path);
            if (file) {
                await this.showBitmapFile(file, key, lead);
                return "";
            }
        }
        if (!this.folder || section.bitmaps.length === 0) return "";
        const wanted = section.bitmaps.map(({ file }) => file).join(" or ");
        return `${wanted}, the bitmap of [${section.name}], is not in ${this.folder.path()}: open it, or type X and Y.`;
    }

    // A bitmap a file…= key names: dropped or picked, else in the panel folder.
    async bitmapAt(path) {
        return this.dropped.get(baseName(path).toLowerCase()) ??
            (this.folder ? await fileAtPath(this.folder, path).catch(() => null) : null);
    }

    // One of the window's bitmaps, by the key the pilot chose.
    async showBitmapOf({ key, file: path }) {
        const file = await this.bitmapAt(path);
        if (file) return this.showBitmapFile(file, key);
        const where = this.folder ? ` is not in ${this.folder.path()}` : " is not open";
        this.say(`${path}, named by ${key}= of [${this.chosenSection().name}],${where}: open it or drop it here.`);
    }

    // key: the file…= key that names it, null for a bitmap no key names.
    async showBitmapFile(file, key, lead = "") {
        const asked = ++this.showing;
        const section = this.chosenSection();
        try {
            if (file.size > kMaxBitmapFileBytes)
                throw new PanelBitmapError(
                    `${file.name}: ${file.size} bytes, too big for a bitmap of 4096 pixels a side.`);
            const bitmap = await this.reader.readBitmap(new Uint8Array(await file.arrayBuffer()), file.name);
            if (asked !== this.showing || section !== this.chosenSection()) return;
            await this.canvas.setBitmap(bitmap);
            const named = section.bitmaps.map(({ file: path }) => path).join(" or ");
            const other = key === null && named ? ` The window's file= names ${named}: is this the right bitmap?` : "";
            const by = key && key !== "file" ? `, named by ${key}=` : "";
            const notes = bitmap.notes.map((note) => ` ${note}`).join("");
            this.say(
                `${lead}${file.name}: ${bitmap.width} x ${bitmap.height} pixels, the background of [${section.name}]${
                    by}.${other}${notes}`,
                other === "" && notes === "");  // a note is a caution, not a good line
            this.$("fit").checked = this.canvas.fit;
            this.$("bitmap-hint").textContent =
                `[${section.name}] on ${file.name}, below: drag the gauge on it, or type X and Y.`;
            this.showPlace();
        } catch (error) {
            this.say(
                lead +
                (error instanceof PanelBitmapError ? error.message :
                                                     `${file.name}: cannot be read (${error.message})`));
        }
    }

    // The windows with their titles, bitmaps and gauge entries (the first
    // few of a huge panel); which one shows the gauge; the gauge where the
    // panel has it already; what the reader warns of.
    showCfg() {
        const cfg = this.cfg;
        const list = this.$("windows");
        list.replaceChildren(list.querySelector("legend"));
        const chosen = this.chosenSection();
        const read = (section) => section.readInstead ?? section;
        const listed = cfg.windows.length <= kListedWindows ?
            cfg.windows :
            [...new Set(
                [chosen, ...cfg.present.map(({ section }) => read(section)), ...cfg.windows.slice(0, kListedWindows)])];
        // The sections the simulator skips, by the window it reads in their place.
        const skipped = new Map();
        for (const section of cfg.sections)
            if (section.readInstead)
                skipped.set(section.readInstead, [...(skipped.get(section.readInstead) ?? []), section]);
        for (const section of listed) list.append(this.windowItem(section, skipped.get(section) ?? []));
        const more = cfg.windows.length - listed.length;
        this.$("more-windows").hidden = more <= 0;
        if (more > 0) this.$("more-count").textContent = `and ${plural(more, "more window")}:`;
        this.$("warnings").replaceChildren(...cfg.warnings.slice(0, 20).map(({ text }) => element("li", {}, text)));
        const present = this.$("present");
        present.replaceChildren(...cfg.present.map(({ section, gauge }) => {
            const remove = element("button", { type: "button", textContent: "Remove" });
            remove.addEventListener("click", () => this.remove(gauge));
            const where = section.readInstead ?
                `[${section.name}] on line ${section.lineNumber}, a section the simulator skips (it reads [${
                    section.readInstead.name}] on line ${section.readInstead.lineNumber})` :
                `[${section.name}]`;
            return element(
                "p", {},
                `${kGaugeName} is in this panel already: ${where}, line ${gauge.lineNumber}, ${
                    shownLine(cfg, gauge.line)}. `,
                remove);
        }));
        if (cfg.present.length > 1)
            present.append(element(
                "p", { className: "message" },
                `${kGaugeName} may stand once in a panel: the save keeps the copy it places and takes out the ` +
                    "others (the plan below names them); or Remove the one you do not want."));
        this.chooseWindow(this.chosen);
    }

    // skipped: the window's later sections, which the simulator skips.
    windowItem(section, skipped) {
        const radio = element(
            "input",
            { type: "radio", name: "panel-window", value: String(section.number), checked: section === this.chosen });
        radio.addEventListener("change", () => this.chooseWindow(section, true));
        const about = [
            section.title ? `"${section.title}"` : "no title",
            section.bitmaps.length > 0 ? section.bitmaps.map(({ key, file }) => `${key}=${file}`).join(", ") :
                                         "no bitmap",
            plural(section.gauges.length, "gauge"),
        ];
        if (skipped.length > 0)
            about.push(`read from line ${section.lineNumber} (the simulator skips [${
                skipped.map((section) => `${section.name}] on line ${section.lineNumber}`).join(", [")})`);
        const faults = numberFaults(section);
        const item = element(
            "div", { className: "panel-window" },
            element("label", {}, radio, ` [${section.name}] ${about.join(", ")}`));
        if (faults.length > 0)
            item.append(element(
                "p", { className: "message" },
                `[${section.name}]: ${faults.join("; ")}. The page leaves those lines as they are.`));
        const entries =
            section.gauges.slice(0, kListedEntries)
                .map((gauge) => element("li", {}, `line ${gauge.lineNumber}: ${shownLine(this.cfg, gauge.line)}`));
        if (section.gauges.length > kListedEntries)
            entries.push(element(
                "li", {}, `… and ${plural(section.gauges.length - kListedEntries, "more entry", "more entries")}`));
        item.append(element("ul", {}, ...entries));
        return item;
    }

    typedWindow() {
        const number = Number(this.$("window-number").value.trim());
        const section = this.cfg.windows.find((candidate) => candidate.number === number);
        if (!section)
            return this.say(`${this.cfg.fileName} has no window numbered ${this.$("window-number").value.trim()}.`);
        this.chooseWindow(section, true);
        this.showCfg();
    }

    // window: one of cfg.windows, the section the simulator reads.
    chooseWindow(section, withBitmap = false) {
        const changed = section !== this.chosen;
        if (changed) {
            this.canvas.setBitmap(null);
            this.$("fit").checked = this.canvas.fit;
        }
        this.chosen = section;
        const bitmaps = section.bitmaps.map(({ key, file }) => `${key}=${file}`).join(", ");
        // Once the bitmap is open, the hint tells it (set where it opened).
        if (!this.canvas.bitmap)
            this.$("bitmap-hint").textContent = bitmaps ?
                `[${section.name}] shows ${
                    bitmaps}: open or drop that bitmap from the aircraft's panel folder, or type X and Y.` :
                `[${section.name}] names no bitmap: type X and Y, or drag the gauge on the plain area.`;
        // A window of several bitmaps (file=, file_1024=, …): each offered, by the key that names it.
        const keys = this.$("bitmap-keys");
        keys.hidden = section.bitmaps.length < 2;
        keys.replaceChildren(...(keys.hidden ? [] : section.bitmaps.map((bitmap) => {
            const button = element("button", { type: "button", textContent: `Show ${bitmap.key}=${bitmap.file}` });
            button.addEventListener("click", () => this.showBitmapOf(bitmap));
            return button;
        })));
        for (const radio of this.root.querySelectorAll("input[name=panel-window]"))
            radio.checked = Number(radio.value) === section.number;
        this.showPlace();
        if (changed && withBitmap) return this.showBitmap().then((missing) => missing && this.say(missing));
    }

    moveTo(x, y) {
        this.position = { x, y };
        this.removing = 0;  // placed again: Save saves it here
        this.$("x").value = String(x);
        this.$("y").value = String(y);
        this.showPlace();
    }

    typed() {
        const fields = ["x", "y"].map((axis) => this.$(axis));
        for (const field of fields) field.setAttribute("aria-invalid", String(!kPosition.test(field.value.trim())));
        if (fields.some((field) => !kPosition.test(field.value.trim()))) {
            this.$("warning").textContent = "X and Y are whole numbers of pixels.";
            this.$("save").disabled = true;
            return;
        }
        this.position = { x: Number(fields[0].value.trim()), y: Number(fields[1].value.trim()) };
        this.removing = 0;
        this.showPlace();
    }

    // Where a save goes: the panel folder where the page may write it.
    writesFolder() { return this.folder?.writable === true; }

    // What a save after Remove leaves out: the gauge, or the copies taken out
    // where another copy stays.
    removedWords() {
        if (this.cfg.present.length === 0) return "without the gauge";
        return `without the ${this.removing === 1 ? "copy" : "copies"} taken out`;
    }

    // The one Save button's words: what it saves, and where.
    saveLabel() {
        const aircraft = this.aircraft.chosenName();
        if (aircraft !== null) {
            if (this.removing)
                return this.cfg.present.length === 0 ? `Take the gauge out of ${aircraft}'s panel` :
                                                       `Save ${aircraft}'s panel ${this.removedWords()}`;
            return this.cfg.present.length > 0 ? `Save the gauge's new place in ${aircraft}` :
                                                 `Install the gauge in ${aircraft}`;
        }
        const where = this.writesFolder() ? "Save into the panel folder" : "Save panel.cfg";
        return `${where} ${this.removing ? this.removedWords() : "with the gauge"}`;
    }

    // The line, the warning and what Save will do, as the gauge stands now:
    // the core's own plan of the save.
    showPlace() {
        const section = this.chosenSection();
        this.planned = plannedPlace(this.cfg, section.number, this.position.x, this.position.y);
        const { moved, line } = this.planned;
        for (const axis of ["x", "y"]) {
            if (document.activeElement !== this.$(axis)) this.$(axis).value = String(this.position[axis]);
            this.$(axis).setAttribute("aria-invalid", "false");
        }
        const label = this.saveLabel();
        this.$("save").textContent = label;
        this.$("save").disabled = false;
        this.$("line").textContent = this.removing ? "(no line: the gauge taken out)" : line;
        this.$("warning").textContent =
            this.removing ? "" : outsideWarning(this.position, this.canvas.gaugeSize(), this.canvas.bitmap);
        this.$("plan").textContent = this.plan(label, section);
        this.canvas.show(section, this.cfg, this.position, moved && moved.section === section ? moved.gauge : null);
    }

    // What the Save button will do, by its name.
    plan(label, section) {
        const where = this.writesFolder() ? ` in ${this.folder.path()}, keeping the old one as a .bak` : "";
        if (this.removing) return `"${label}" saves ${this.cfg.fileName}${where} with the lines taken out.`;
        const { moved, removed, line } = this.planned;
        const others = removed.length === 0 ?
            "" :
            `, and takes out the other ${removed.length === 1 ? "copy" : "copies"}: ${
                removed.map(({ section, line: at }) => `[${section.name}] line ${at}`).join(", ")}`;
        if (!moved)
            return `"${label}" adds ${line} to [${section.name}] after line ${insertionLine(section) + 1}${where}.`;
        const from = moved.gauge.lineNumber;
        if (moved.section === section)
            return `"${label}" moves the gauge's line ${from} of [${section.name}] here: ${line}${others}${where}.`;
        const skipped = moved.section.readInstead ? ", a section the simulator skips," : "";
        return `"${label}" moves the gauge from [${moved.section.name}] line ${from}${skipped} to [${section.name}]: ${
            line}${others}${where}.`;
    }

    async remove(gauge) {
        const line = shownLine(this.cfg, gauge.line).trim();
        const number = this.chosen.number;
        try {
            this.cfg = await this.reader.remove(this.cfg.bytes, this.cfg.fileName, gauge.line);
        } catch (error) {
            return this.say(error.message);
        }
        this.chosen = this.cfg.windows.find((section) => section.number === number);
        ++this.removing;
        this.showCfg();
        this.say(
            `Took out line ${gauge.lineNumber}, ${line}. "${this.saveLabel()}" keeps it out; ` +
                "nothing is written until you save. Drag the gauge to place it again.",
            true);
    }

    // Saves as Save's label says: into the panel folder where the page may
    // write it (with the module copied into Gauges for an aircraft of the
    // simulator's folder), else as a download. A refusal or a failed write
    // is one line, with nothing changed.
    async save() {
        const name = this.cfg.fileName;
        const label = this.saveLabel();
        const line = this.$("line").textContent;
        const section = this.chosenSection();
        let next;
        try {
            next = this.removing ?
                { bytes: this.cfg.bytes, cfg: this.cfg, removed: [] } :
                await this.reader.place(this.cfg.bytes, name, section.number, this.position.x, this.position.y);
        } catch (error) {
            return this.say(
                error instanceof PanelCfgError ? `"${label}": ${error.message} Nothing was saved.` :
                                                 `${name}: cannot be saved (${error.message}).`);
        }
        const what = this.removing ? this.removedWords() : `with ${line} in [${section.name}]`;
        const removed = next.removed.map(({ section, line: at }) => `[${section.name}] line ${at}`);
        const extra = removed.length > 0 ?
            ` Took out the extra ${plural(removed.length, "copy", "copies")}: ${removed.join(", ")}.` :
            "";
        let told;
        if (this.writesFolder() && (await this.folder.mayWrite().catch(() => false))) {
            const gauges = this.aircraft.gauges();
            const module = gauges && !this.removing ? carriedModule() : null;
            try {
                const done = await writeInstall({
                    panelFolder: this.folder,
                    cfgName: name,
                    opened: this.opened,
                    bytes: next.bytes,
                    gauges,
                    module
                });
                told = `"${label}": saved ${this.folder.path()}\\${name} ${what} (read back: the same ${
                    plural(next.bytes.length, "byte")}); the old one is ${done.backup}.${extra}${
                    this.aircraft.moduleTold(done.module, this.removing)}`;
            } catch (error) {
                return this.say(
                    `${this.folder.path()}\\${name}: the save failed (${error.message}); nothing changed ` +
                    "in the folder, the old panel.cfg is as it was.");
            }
        } else {
            download(next.bytes, name);
            const into = this.folder ? `the folder it came from, ${this.folder.path()}` : "the aircraft's panel folder";
            const gau =
                this.removing ? "" : ` Copy ${kModuleFile} from the zip into the simulator's Gauges folder too.`;
            told = `"${label}": ${name} ${what} is in your downloads: put it in ${into} in place of the old one, ` +
                `keeping that as panel.cfg.bak.${extra}${gau}`;
        }
        this.cfg = next.cfg;
        this.chosen = next.cfg.windows.find((candidate) => candidate.number === section.number);
        this.opened = next.bytes;
        this.removing = 0;
        this.showCfg();
        this.say(told, true);
        await this.aircraft.saved();
    }
}
