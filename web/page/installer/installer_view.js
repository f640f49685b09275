// What "Add it to your panel" shows of the installer's state
// (install_state.js): the editor or none, the panel's windows and gauge
// entries, the gauge's line and place, and the one Save with its plan. Each
// message is put beside what it answers (the opening, Save, Remove, the
// module) and brought into view there. It changes no state: the flow
// (panel_place.js) does, and then asks it to show what is.

import {insertionLine, kGaugeName, plannedPlace, shownLine} from "../../core/panel_cfg/panel_cfg.js";
import {element} from "../element.js";

// Lists the page shows in full; a panel may hold far more (20,000 windows).
const kListedWindows = 60;
const kListedEntries = 40;
// The lines a message may go to: by the buttons that opened, saved, removed, or deleted the module.
const kMessageLines = ["message", "save-message", "present-message", "module-message"];
const two = (number) => String(number).padStart(2, "0");
export const plural = (n, one, many = `${one}s`) => `${n.toLocaleString("en")} ${n === 1 ? one : many}`;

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

// Whole in the window, below the strip at the page's top (its scroll padding).
function inView(line) {
    const rect = line.getBoundingClientRect();
    const top = parseFloat(getComputedStyle(document.documentElement).scrollPaddingTop) || 0;
    return rect.top >= top && rect.bottom <= globalThis.innerHeight;
}

export class InstallerView {
    constructor(root, state, canvas) {
        this.root = root;
        this.state = state;
        this.canvas = canvas;
        this.$ = (name) => root.querySelector(`#panel-${name}`);
    }

    // One line, beside what it answers; the other lines emptied, so that no
    // older answer stands. at: one of kMessageLines.
    say(text, good = false, at = "message") {
        for (const name of kMessageLines) {
            const line = this.$(name);
            if (name !== at) {
                line.textContent = "";
                continue;
            }
            line.textContent = text.length > 500 ? `${text.slice(0, 500)}…` : text;  // a hostile name cut short
            line.classList.toggle("good", good);
            if (line.offsetParent !== null && !inView(line)) line.scrollIntoView({ block: "center" });
        }
    }

    // The text of the line a message went to last.
    said(at = "message") { return this.$(at).textContent; }

    // The editor as the state stands: with a panel just opened, shown
    // without a bitmap yet (shown first: the plain area fits the box it then
    // has); with none open, closed with its Save.
    showOpened() {
        this.$("editor").hidden = !this.state.isOpen();
        this.canvas.setBitmap(null);
        this.$("fit").checked = this.canvas.fit;
    }

    // The windows with their titles, bitmaps and gauge entries (the first
    // few of a huge panel); which one shows the gauge; the gauge where the
    // panel has it already, each with its Remove; what the reader warns of.
    // on: { choose(section), remove(gauge), showBitmapOf(bitmap) }.
    showCfg(on) {
        const { cfg, chosen } = this.state;
        const list = this.$("windows");
        list.replaceChildren(list.querySelector("legend"));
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
        for (const section of listed) list.append(this.windowItem(section, skipped.get(section) ?? [], on));
        const more = cfg.windows.length - listed.length;
        this.$("more-windows").hidden = more <= 0;
        if (more > 0) this.$("more-count").textContent = `and ${plural(more, "more window")}:`;
        this.$("warnings").replaceChildren(...cfg.warnings.slice(0, 20).map(({ text }) => element("li", {}, text)));
        const present = this.$("present");
        present.replaceChildren(...cfg.present.map(({ section, gauge }) => {
            const remove = element("button", { type: "button", textContent: "Remove" });
            remove.addEventListener("click", () => on.remove(gauge));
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
        this.showWindow(on);
    }

    // skipped: the window's later sections, which the simulator skips.
    windowItem(section, skipped, on) {
        const radio = element("input", {
            type: "radio",
            name: "panel-window",
            value: String(section.number),
            checked: section === this.state.chosen
        });
        radio.addEventListener("change", () => on.choose(section));
        const about = [
            section.title ? `"${section.title}"` : "no title",
            section.bitmaps.length > 0 ? section.bitmaps.map(({ key, file }) => `${key}=${file}`).join(", ") :
                                         "no bitmap",
            plural(section.gauges.length, "gauge"),
        ];
        if (skipped.length > 0)
            about.push(`read from line ${section.lineNumber} (the simulator skips [${
                skipped.map((other) => `${other.name}] on line ${other.lineNumber}`).join(", [")})`);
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
                .map(
                    (gauge) => element("li", {}, `line ${gauge.lineNumber}: ${shownLine(this.state.cfg, gauge.line)}`));
        if (section.gauges.length > kListedEntries)
            entries.push(element(
                "li", {}, `… and ${plural(section.gauges.length - kListedEntries, "more entry", "more entries")}`));
        item.append(element("ul", {}, ...entries));
        return item;
    }

    // The chosen window: its radio, the bitmap it names, its bitmaps' buttons, the place.
    showWindow(on) {
        const section = this.state.chosen;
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
            button.addEventListener("click", () => on.showBitmapOf(bitmap));
            return button;
        })));
        for (const radio of this.root.querySelectorAll("input[name=panel-window]"))
            radio.checked = Number(radio.value) === section.number;
        this.showPlace();
    }

    // A window's bitmap now shown.
    showBitmapShown(section, fileName) {
        this.$("fit").checked = this.canvas.fit;
        this.$("bitmap-hint").textContent =
            `[${section.name}] on ${fileName}, below: drag the gauge on it, or type X and Y.`;
        this.showPlace();
    }

    // X and Y that are not whole numbers: no Save until they are.
    // valid: whether each field holds one.
    showBadPosition(fields, valid) {
        this.$("warning").textContent = "X and Y are whole numbers of pixels.";
        this.$("save").disabled = true;
        fields.forEach((field, i) => field.setAttribute("aria-invalid", String(!valid[i])));
    }

    // A gauge entry's line as the pilot reads it.
    lineOf(gauge) { return shownLine(this.state.cfg, gauge.line).trim(); }

    // The line, the warning and what Save will do, as the gauge stands now:
    // the core's own plan of the save.
    showPlace() {
        const { cfg, chosen: section, position, removing } = this.state;
        const planned = plannedPlace(cfg, section.number, position.x, position.y);
        for (const axis of ["x", "y"]) {
            if (document.activeElement !== this.$(axis)) this.$(axis).value = String(position[axis]);
            this.$(axis).setAttribute("aria-invalid", "false");
        }
        const save = this.state.save();
        this.$("save").textContent = save.label;
        this.$("save").disabled = false;
        this.$("line").textContent = removing ? "(no line: the gauge taken out)" : planned.line;
        this.$("warning").textContent =
            removing ? "" : outsideWarning(position, this.canvas.gaugeSize(), this.canvas.bitmap);
        this.$("plan").textContent = this.plan(save, section, planned);
        const { moved } = planned;
        this.canvas.show(section, cfg, position, moved && moved.section === section ? moved.gauge : null);
    }

    // What the Save button will do, by its name.
    plan(save, section, planned) {
        const { label } = save;
        const cfg = this.state.cfg;
        const where = save.writes ? ` in ${save.folder.path()}` : "";
        const keeping = save.writes ? `, keeping the old one whole as a .bak` : "";
        if (this.state.removing) return `"${label}" saves ${cfg.fileName} with the lines taken out${where}${keeping}.`;
        const { moved, removed, line } = planned;
        const others = removed.length === 0 ?
            "" :
            `, and takes out the other ${removed.length === 1 ? "copy" : "copies"}: ${
                removed.map(({ section: other, line: at }) => `[${other.name}] line ${at}`).join(", ")}`;
        if (!moved)
            return `"${label}" adds ${line} to [${section.name}] after line ${insertionLine(section) + 1}${where}${
                keeping}.`;
        const from = moved.gauge.lineNumber;
        if (moved.section === section)
            return `"${label}" moves the gauge's line ${from} of [${section.name}] here: ${line}${others}${where}${
                keeping}.`;
        const skipped = moved.section.readInstead ? ", a section the simulator skips," : "";
        return `"${label}" moves the gauge from [${moved.section.name}] line ${from}${skipped} to [${section.name}]: ${
            line}${others}${where}${keeping}.`;
    }
}
