// "Add it to your panel", its flow: the pilot opens the aircraft's panel
// folder (or its panel.cfg and a window's bitmap), places the live gauge on
// the window's bitmap and saves the edited panel.cfg: into the folder itself
// where the browser lets the page write it (the old one kept as
// panel.cfg.bak), else as a download. With the simulator's own folder open
// the page installs the gauge in a chosen aircraft and copies
// OXR.Frugalyzer.gau into Gauges. What is open is install_state.js's, which
// this flow moves by its transitions; installer_view.js shows it. The
// editing is web/core/panel_cfg/panel_cfg.js, which changes nothing but the
// gauge's line; the reading runs in a worker, so a huge panel never holds the page.

import {aliasOf} from "../../core/panel_cfg/panel_alias.js";
import {PanelBitmapError} from "../../core/panel_cfg/panel_bitmap.js";
import {kMaxPanelCfgBytes, PanelCfgError, tooBig, windowsNaming} from "../../core/panel_cfg/panel_cfg.js";

import {InstallState} from "./install_state.js";
import {InstallerView, plural} from "./installer_view.js";
import {PanelAircraft} from "./panel_aircraft.js";
import {PanelCanvas} from "./panel_canvas.js";
import {baseName, fileAtPath, folderOfEntry, folderOfFileList, folderOfHandle, kindOfFolder} from "./panel_folder.js";
import {borrowedWords, lendingPanel} from "./panel_lender.js";
import {PanelReader} from "./panel_reader.js";
import {saveAsLabelled} from "./panel_save.js";

// Beyond this a file cannot be a bitmap of 4096 x 4096 pixels at 32 bits.
const kMaxBitmapFileBytes = 4096 * 4096 * 4 + 65536;
const kPosition = /^[+-]?\d{1,5}$/;
const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// A dropped file by its name, else by its first bytes ("BM").
const isBitmapFile = async (file) => {
    const start = new Uint8Array(await file.slice(0, 2).arrayBuffer());
    return /\.bmp$/i.test(file.name) || (start.length === 2 && start[0] === 0x42 && start[1] === 0x4d);
};

const refusalText = (error, fileName) =>
    error instanceof PanelCfgError ? error.message : `${fileName}: cannot be read (${error.message})`;

export class PanelPlace {
    constructor(root, live) {
        this.root = root;
        this.$ = (name) => root.querySelector(`#panel-${name}`);
        this.reader = new PanelReader();
        this.state = new InstallState();
        this.dropped = new Map();  // bitmaps dropped or picked, by their names in lower case
        this.showing = 0;          // the bitmap asked for last; an older answer is dropped
        this.opening = 0;          // the panel.cfg asked for last; an older answer is dropped
        this.canvas = new PanelCanvas(this.$("canvas"), live, (x, y) => this.moveTo(x, y));
        this.view = new InstallerView(root, this.state, this.canvas);
        this.aircraft = new PanelAircraft(this, this.view);
        this.on = {
            choose: (section) => this.chooseWindow(section, true),
            remove: (gauge) => this.remove(gauge),
            showBitmapOf: (bitmap) => this.showBitmapOf(bitmap),
        };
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

    say(text, good = false, at = "message") { this.view.say(text, good, at); }

    // Nothing open: an open on its way is dropped, the editor and its Save closed.
    close(refused = false) {
        ++this.opening;
        if (refused)
            this.state.refused();
        else
            this.state.closed();
        this.view.showOpened();
    }

    // An open refused: nothing stays open, so no Save for what was open before.
    refuse(text) {
        this.close(true);
        this.say(text);
        return false;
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
        this.aircraft.close();
        try {
            const found = await kindOfFolder(folder);
            if (!found)
                return this.refuse(
                    `${folder.name}: holds no panel.cfg, no panel folder with one, and no Aircraft folder: open ` +
                    "the aircraft's panel folder, or the simulator's folder.");
            if (found.kind === "simulator") {
                this.close();  // the aircraft open before: another is chosen from the list
                return this.aircraft.open(found);
            }
            // The aircraft's name: its folder's, above the panel folder where the page was given it.
            const name = found.panel.parent?.name ?? found.panel.name;
            return this.openPanel(found.panel, { name, aircraftFolder: found.panel.parent?.parent ?? null });
        } catch (error) {
            return this.refuse(`${folder.name}: cannot be read (${error.message}).`);
        }
    }

    // An aircraft of the simulator's folder, chosen from its list: true once open.
    openAircraft(plane, aircraftFolder) {
        return this.openPanel(plane.panel, { name: plane.name, aircraftFolder, named: true });
    }

    // An aircraft's panel folder: its panel.cfg (the lender's, where it
    // borrows another's panel), and each window's bitmap found by its file=.
    // named: Save goes by the aircraft's name. A refusal starts with that name.
    async openPanel(panel, { name, aircraftFolder = null, named = false }) {
        const ticket = ++this.opening;
        let found;
        try {
            found = await lendingPanel(name, panel, aircraftFolder);
        } catch (error) {
            return ticket === this.opening && this.refuse(`${name}: ${refusalText(error, "panel.cfg")}`);
        }
        if (ticket !== this.opening) return false;
        this.dropped.clear();
        const lender = found.names[found.names.length - 1];
        const borrowed = borrowedWords(found.names);
        return this.openCfg(found.file, found.bytes, {
            folder: found.panel,
            aircraft: named ? lender : null,
            borrowers: found.names.slice(0, -1),
            lead: borrowed ? `${borrowed} ` :
                named ? `${name}: ` :
                        "",
            refusal: `${name}: `,
            ticket,
        });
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
            const
                target = { folder: null, aircraft: null, borrowers: [], lead: "", refusal: "", ticket: ++this.opening };
            if (!(await this.openCfg(cfgs[0], null, target))) return;  // its line stays the last said
        }
        if (bitmaps.length === 0) return;
        if (!this.state.isOpen())
            return this.say(
                `${bitmaps[0].name}: open the panel.cfg first, then the bitmap of the window that is ` +
                "to show the gauge.");
        for (const file of bitmaps) this.dropped.set(file.name.toLowerCase(), file);
        // The window whose file…= key names a bitmap just given, the chosen one first.
        const naming =
            bitmaps.flatMap((file) => windowsNaming(this.state.cfg, file.name).map((named) => ({...named, file })));
        const own = naming.find(({ section }) => section === this.state.chosen) ?? naming[0];
        if (!own) return this.showBitmapFile(bitmaps[0], null);
        // Of the window's bitmaps given, the one its first key names (file= before file_1024=).
        const order = (named) => own.section.bitmaps.findIndex(({ key }) => key === named.key);
        const named = naming.filter(({ section }) => section === own.section).sort((a, b) => order(a) - order(b))[0];
        if (named.section !== this.state.chosen) this.chooseWindow(named.section);
        return this.showBitmapFile(named.file, named.key);
    }

    // bytes: the file's, where they are read already (else null). Accepted,
    // it is what Save writes; refused, nothing is open. True once open.
    async openCfg(file, bytes, { folder, aircraft, borrowers, lead, refusal, ticket }) {
        try {
            if (file.size > kMaxPanelCfgBytes) throw tooBig(file.name, file.size);  // never read whole
            bytes ??= new Uint8Array(await file.arrayBuffer());
            const alias = folder ? null : aliasOf(bytes);
            if (alias !== null)
                throw new PanelCfgError(`${file.name} borrows another aircraft's panel (alias=${
                    alias}): open the simulator's folder, and the page follows it.`);
            const cfg = await this.reader.readCfg(bytes, file.name);
            await nextTask();  // the answer of 60,000 entries taken in, the lists made in a task of their own
            if (ticket !== this.opening) return false;  // another was opened meanwhile
            this.state.open(cfg, { folder, fileName: file.name, aircraft, borrowers });
            this.view.showOpened();
            const where = folder ? `${folder.path()}\\${file.name}` : file.name;
            const read =
                `${lead}${where}: ${plural(cfg.windows.length, "window")}, ${plural(cfg.lines.length, "line")}.`;
            this.say(read, true);
            this.showCfg();
            const missing = folder ? await this.showBitmap(`${read} `) : "";
            if (missing) this.say(`${read} ${missing}`);
            return true;
        } catch (error) {
            return ticket === this.opening && this.refuse(`${refusal}${refusalText(error, file.name)}`);
        }
    }

    // The chosen window's bitmap, from the files given or the panel folder,
    // by the first of its file…= keys that is there. Returns what is missing.
    // lead: what the message says before the bitmap's line.
    async showBitmap(lead = "") {
        const section = this.state.chosen;
        const folder = this.state.target.folder;
        for (const { key, file: path } of section.bitmaps) {
            const file = await this.bitmapAt(path);
            if (file) {
                await this.showBitmapFile(file, key, lead);
                return "";
            }
        }
        if (!folder || section.bitmaps.length === 0) return "";
        const wanted = section.bitmaps.map(({ file }) => file).join(" or ");
        return `${wanted}, the bitmap of [${section.name}], is not in ${folder.path()}: open it, or type X and Y.`;
    }

    // A bitmap a file…= key names: dropped or picked, else in the panel folder.
    async bitmapAt(path) {
        const folder = this.state.target?.folder;
        return this.dropped.get(baseName(path).toLowerCase()) ??
            (folder ? await fileAtPath(folder, path).catch(() => null) : null);
    }

    // One of the window's bitmaps, by the key the pilot chose.
    async showBitmapOf({ key, file: path }) {
        const file = await this.bitmapAt(path);
        if (file) return this.showBitmapFile(file, key);
        const folder = this.state.target?.folder;
        const where = folder ? ` is not in ${folder.path()}` : " is not open";
        this.say(`${path}, named by ${key}= of [${this.state.chosen.name}],${where}: open it or drop it here.`);
    }

    // key: the file…= key that names it, null for a bitmap no key names.
    async showBitmapFile(file, key, lead = "") {
        const asked = ++this.showing;
        const section = this.state.chosen;
        try {
            if (file.size > kMaxBitmapFileBytes)
                throw new PanelBitmapError(
                    `${file.name}: ${file.size} bytes, too big for a bitmap of 4096 pixels a side.`);
            const bitmap = await this.reader.readBitmap(new Uint8Array(await file.arrayBuffer()), file.name);
            if (asked !== this.showing || section !== this.state.chosen) return;
            await this.canvas.setBitmap(bitmap);
            const named = section.bitmaps.map(({ file: path }) => path).join(" or ");
            const other = key === null && named ? ` The window's file= names ${named}: is this the right bitmap?` : "";
            const by = key && key !== "file" ? `, named by ${key}=` : "";
            const notes = bitmap.notes.map((note) => ` ${note}`).join("");
            this.say(
                `${lead}${file.name}: ${bitmap.width} x ${bitmap.height} pixels, the background of [${section.name}]${
                    by}.${other}${notes}`,
                other === "" && notes === "");  // a note is a caution, not a good line
            this.view.showBitmapShown(section, file.name);
        } catch (error) {
            this.say(
                lead +
                (error instanceof PanelBitmapError ? error.message :
                                                     `${file.name}: cannot be read (${error.message})`));
        }
    }

    showCfg() { this.view.showCfg(this.on); }

    typedWindow() {
        const typed = this.$("window-number").value.trim();
        const section = this.state.cfg.windows.find((candidate) => candidate.number === Number(typed));
        if (!section) return this.say(`${this.state.cfg.fileName} has no window numbered ${typed}.`);
        this.chooseWindow(section, true);
        this.showCfg();
    }

    // section: one of cfg.windows, the section the simulator reads.
    chooseWindow(section, withBitmap = false) {
        const changed = section !== this.state.chosen;
        if (changed) {
            this.canvas.setBitmap(null);
            this.$("fit").checked = this.canvas.fit;
        }
        this.state.chose(section);
        this.view.showWindow(this.on);
        if (changed && withBitmap) return this.showBitmap().then((missing) => missing && this.say(missing));
    }

    moveTo(x, y) {
        this.state.placed(x, y);
        this.$("x").value = String(x);
        this.$("y").value = String(y);
        this.view.showPlace();
    }

    typed() {
        const fields = ["x", "y"].map((axis) => this.$(axis));
        const valid = fields.map((field) => kPosition.test(field.value.trim()));
        if (valid.includes(false)) return this.view.showBadPosition(fields, valid);
        this.state.placed(Number(fields[0].value.trim()), Number(fields[1].value.trim()));
        this.view.showPlace();
    }

    // The gauge's line taken out of the working copy; nothing written until Save.
    async remove(gauge) {
        const cfg = this.state.cfg;
        const line = this.view.lineOf(gauge);
        let after;
        try {
            after = await this.reader.remove(cfg.bytes, cfg.fileName, gauge.line);
        } catch (error) {
            return this.say(error.message, false, "present-message");
        }
        if (this.state.cfg !== cfg) return;  // another panel opened meanwhile
        this.state.tookOut(after);
        this.showCfg();
        this.say(
            `Took out line ${gauge.lineNumber}, ${line}. "${this.state.save().label}" keeps it out; ` +
                "nothing is written until you save. Drag the gauge to place it again.",
            true, "present-message");
    }

    // Save, as its label says (panel_save.js); its answer beside the button.
    async save() {
        const answer = await saveAsLabelled(this.state, this.reader, this.aircraft, this.$("line").textContent);
        if (!answer) return;  // nothing open, or another panel opened meanwhile
        if (answer.saved) this.showCfg();
        this.say(answer.text, answer.saved, "save-message");
        if (answer.saved) await this.aircraft.saved();
    }
}
