// "Add it to your panel": the pilot opens the aircraft's panel.cfg and a
// window's background bitmap, places the live gauge on it and saves the
// edited panel.cfg. The files stay in the browser; the editing itself is
// web/core/panel_cfg.js, which changes nothing but the gauge's line.

import {PanelBitmapError, readPanelBitmap} from "../core/panel_bitmap.js";
import {
    entryText,
    insertionLine,
    kGaugeName,
    kMaxPanelCfgBytes,
    nextNumber,
    PanelCfgError,
    placeGauge,
    readPanelCfg,
    removeGauge,
    shownLine,
} from "../core/panel_cfg.js";

import {download} from "./download.js";
import {PanelCanvas} from "./panel_canvas.js";

// Beyond this a file cannot be a bitmap of 4096 x 4096 pixels at 32 bits.
const kMaxBitmapFileBytes = 4096 * 4096 * 4 + 65536;
const kPosition = /^[+-]?\d{1,5}$/;
const two = (number) => String(number).padStart(2, "0");

const element = (tag, properties = {}, ...children) => {
    const made = Object.assign(document.createElement(tag), properties);
    made.append(...children);
    return made;
};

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

// What Save will do: add the line, or move the gauge's own line.
function savePlan(window, moving, line, afterLine) {
    if (!moving) return `Save panel.cfg adds ${line} to [${window.name}] after line ${afterLine}.`;
    const from = moving.gauge.lineNumber;
    if (moving.window === window)
        return `Save panel.cfg moves the gauge's line ${from} of [${window.name}] here: ${line}.`;
    return `Save panel.cfg moves the gauge from [${moving.window.name}] line ${from} to [${window.name}]: ${line}.`;
}

// What a window's numbers lack or use twice; the page leaves those lines.
function numberFaults(window) {
    const gap = ([first, last]) =>
        `no gauge${two(first)}${last > first ? ` to gauge${two(last)}` : ""}: a gap in the numbers`;
    const doubled = ({ number, lines }) => {
        const times = lines.length === 2 ? "twice" : `${lines.length} times`;
        const shown = lines.slice(0, 6).join(", ") + (lines.length > 6 ? ", …" : "");
        return `gauge${two(number)} used ${times} (lines ${shown})`;
    };
    return [...window.gaps.map(gap), ...window.doubled.map(doubled)];
}

export class PanelPlace {
    constructor(root, live) {
        this.root = root;
        this.$ = (name) => root.querySelector(`#panel-${name}`);
        this.cfg = null;     // the working copy, with any removals
        this.opened = null;  // the bytes as opened
        this.windowNumber = null;
        this.position = { x: 0, y: 0 };
        this.canvas = new PanelCanvas(this.$("canvas"), live, (x, y) => this.moveTo(x, y));
        this.$("cfg-file").addEventListener("change", (event) => this.openPicked(event, (file) => this.openCfg(file)));
        this.$("bitmap-file")
            .addEventListener("change", (event) => this.openPicked(event, (file) => this.openBitmap(file)));
        this.$("fit").addEventListener("change", () => this.canvas.setFit(this.$("fit").checked));
        for (const axis of ["x", "y"]) this.$(axis).addEventListener("input", () => this.typed());
        this.$("save").addEventListener("click", () => this.save());
        this.$("save-without").addEventListener("click", () => this.saveWithout());
        // Files dropped here are this section's, not the flight player's.
        root.addEventListener("dragover", (event) => {
            event.preventDefault();
            event.stopPropagation();
            root.classList.add("dropping");
        });
        root.addEventListener("dragleave", () => root.classList.remove("dropping"));
        root.addEventListener("drop", (event) => {
            event.preventDefault();
            event.stopPropagation();
            root.classList.remove("dropping");
            this.dropped([...(event.dataTransfer?.files ?? [])]);
        });
    }

    say(text, good = false) {
        const line = this.$("message");
        line.textContent = text.length > 300 ? `${text.slice(0, 300)}…` : text;
        line.classList.toggle("good", good);
    }

    openPicked(event, open) {
        const file = event.target.files[0];
        event.target.value = "";
        if (file) open(file);
    }

    // A panel.cfg and a bitmap dropped together: the panel.cfg first.
    async dropped(files) {
        const kinds = await Promise.all(files.map(isBitmapFile));
        const cfgs = files.filter((_, i) => !kinds[i]);
        const bitmaps = files.filter((_, i) => kinds[i]);
        for (const file of cfgs)
            if (!(await this.openCfg(file))) return;  // its line stays the last said
        for (const file of bitmaps) await this.openBitmap(file);
    }

    async openCfg(file) {
        try {
            if (file.size > kMaxPanelCfgBytes)
                throw new PanelCfgError(`${file.name} is ${file.size} bytes, over 1 MB: not a panel.cfg.`);
            const cfg = readPanelCfg(new Uint8Array(await file.arrayBuffer()), file.name);
            this.cfg = cfg;
            this.opened = cfg.bytes;
            const here = cfg.present[0];
            this.windowNumber = here ? here.window.number : cfg.windows[0].number;
            this.position = here && here.gauge.x !== null && here.gauge.y !== null ?
                { x: here.gauge.x, y: here.gauge.y } :
                { x: 0, y: 0 };
            this.canvas.setBitmap(null);
            this.$("editor").hidden = false;
            this.say(
                `${file.name}: ${cfg.windows.length} window${cfg.windows.length === 1 ? "" : "s"}, ${
                    cfg.lines.length} lines.`,
                true);
            this.showCfg();
            return true;
        } catch (error) {
            this.say(
                error instanceof PanelCfgError ? error.message : `${file.name}: cannot be read (${error.message})`);
            return false;
        }
    }

    async openBitmap(file) {
        if (!this.cfg)
            return this.say(
                `${file.name}: open the panel.cfg first, then the bitmap of the window that is to show the gauge.`);
        try {
            if (file.size > kMaxBitmapFileBytes)
                throw new PanelBitmapError(
                    `${file.name}: ${file.size} bytes, too big for a bitmap of 4096 pixels a side.`);
            const bitmap = readPanelBitmap(new Uint8Array(await file.arrayBuffer()), file.name);
            this.canvas.setBitmap(bitmap);
            this.$("bitmap-hint").textContent = `[${this.window().name}] shows ${
                file.name}: drag the gauge on it, move it with the arrow keys, or type X and Y.`;
            const named = this.window().file;  // may hold a folder: compare the file's own name
            const other = named && named.split(/[\\/]/).pop().toLowerCase() !== file.name.toLowerCase() ?
                ` The window's file= names ${named}: is this the right bitmap?` :
                "";
            this.say(
                `${file.name}: ${bitmap.width} x ${bitmap.height} pixels, the background of [${this.window().name}].${
                    other}`,
                other === "");
            this.showPlace();
        } catch (error) {
            this.say(
                error instanceof PanelBitmapError ? error.message : `${file.name}: cannot be read (${error.message})`);
        }
    }

    window() { return this.cfg.windows.find((window) => window.number === this.windowNumber); }

    // The windows with their titles, bitmaps and gauge entries; which one
    // shows the gauge; the gauge where the panel has it already.
    showCfg() {
        const cfg = this.cfg;
        const list = this.$("windows");
        list.replaceChildren(list.querySelector("legend"));
        for (const window of cfg.windows) {
            const radio = element("input", {
                type: "radio",
                name: "panel-window",
                value: String(window.number),
                checked: window.number === this.windowNumber
            });
            radio.addEventListener("change", () => this.chooseWindow(window.number));
            const about = [
                window.title ? `"${window.title}"` : "no title", window.file ? `file=${window.file}` : "no bitmap",
                `${window.gauges.length} gauge${window.gauges.length === 1 ? "" : "s"}`
            ];
            const faults = numberFaults(window);
            const item = element(
                "div", { className: "panel-window" },
                element("label", {}, radio, ` [${window.name}] ${about.join(", ")}`));
            if (faults.length > 0)
                item.append(element(
                    "p", { className: "message" },
                    `[${window.name}]: ${faults.join("; ")}. The page leaves those lines as they are.`));
            item.append(element(
                "ul", {},
                ...window.gauges.map(
                    (gauge) => element("li", {}, `line ${gauge.lineNumber}: ${shownLine(cfg, gauge.line)}`))));
            list.append(item);
        }
        const present = this.$("present");
        present.replaceChildren(...cfg.present.map(({ window, gauge }) => {
            const remove = element("button", { type: "button", textContent: "Remove" });
            remove.addEventListener("click", () => this.remove(window, gauge));
            return element(
                "p", {},
                `${kGaugeName} is in this panel already: [${window.name}], line ${gauge.lineNumber}, ${
                    shownLine(cfg, gauge.line)}. `,
                remove);
        }));
        if (cfg.present.length > 1)
            present.append(
                element("p", { className: "message" }, `${kGaugeName} may stand once in a panel: remove all but one.`));
        this.$("save-without").hidden = this.cfg.bytes === this.opened;
        this.chooseWindow(this.windowNumber);
    }

    chooseWindow(number) {
        if (number !== this.windowNumber) this.canvas.setBitmap(null);
        this.windowNumber = number;
        const window = this.window();
        const named = `[${window.name}] shows file=${window.file}`;
        if (this.canvas.bitmap) return this.showPlace();  // the hint tells the bitmap opened
        this.$("bitmap-hint").textContent = window.file ?
            `${named}: open or drop that bitmap from the aircraft's panel folder, or type X and Y.` :
            `[${window.name}] names no bitmap: type X and Y, or drag the gauge on the plain area.`;
        this.showPlace();
    }

    moveTo(x, y) {
        this.position = { x, y };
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
        this.showPlace();
    }

    // The entry a save moves: the gauge's own line when the panel has it.
    moving() {
        const present = this.cfg.present;
        return present.find((found) => found.window.number === this.windowNumber) ?? present[0] ?? null;
    }

    // The line, the warning and what Save will do, as the gauge stands now.
    showPlace() {
        const { x, y } = this.position;
        const window = this.window();
        const moving = this.moving();
        const inPlace = moving && moving.window === window;
        const line = entryText(inPlace ? moving.gauge.number : nextNumber(window), x, y);
        for (const axis of ["x", "y"]) {
            if (document.activeElement !== this.$(axis)) this.$(axis).value = String(this.position[axis]);
            this.$(axis).setAttribute("aria-invalid", "false");
        }
        this.$("line").textContent = line;
        this.$("save").disabled = false;
        this.$("warning").textContent = outsideWarning(this.position, this.canvas.gaugeSize(), this.canvas.bitmap);
        this.$("plan").textContent = savePlan(window, moving, line, insertionLine(window) + 1);
        this.canvas.show(window, this.cfg, this.position, inPlace ? moving.gauge : null);
    }

    remove(window, gauge) {
        this.cfg = readPanelCfg(removeGauge(this.cfg, gauge), this.cfg.fileName);
        const kept = "Save panel.cfg to keep it; nothing is written until you save.";
        this.say(`Took out [${window.name}] line ${gauge.lineNumber}. ${kept}`, true);
        this.showCfg();
    }

    save() {
        const line = this.$("line").textContent;
        const { bytes } = placeGauge(this.cfg, this.windowNumber, this.position.x, this.position.y);
        download(bytes, this.cfg.fileName);
        this.cfg = readPanelCfg(bytes, this.cfg.fileName);
        this.opened = bytes;
        this.say(
            `Saved ${this.cfg.fileName} with ${line} in [${
                this.window()
                    .name}]. Put it in the aircraft's panel folder in place of the old one (keep a copy of that).`,
            true);
        this.showCfg();
    }

    saveWithout() {
        download(this.cfg.bytes, this.cfg.fileName);
        this.opened = this.cfg.bytes;
        this.say(`Saved ${this.cfg.fileName} with the lines taken out.`, true);
        this.showCfg();
    }
}
