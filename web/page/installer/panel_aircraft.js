// The simulator's own folder in "Add it to your panel": the aircraft that
// have a panel (Aircraft\*\panel\panel.cfg), each borrower of another's
// panel beside its lender, which of them name the gauge, and
// OXR.Frugalyzer.gau in Gauges against the page's own bytes (a folder
// without Gauges gets one at the install). Choosing an aircraft opens its
// panel in the editor, and it is shown as chosen once that panel is open;
// once no panel.cfg names the gauge any more, the page offers to delete the
// module from Gauges.

import {kGaugeName} from "../../core/panel_cfg/panel_cfg.js";
import {element} from "../element.js";

import {aircraftWithPanels} from "./panel_folder.js";
import {carriedModule, deleteModule, kModuleFile, moduleState} from "./panel_install.js";
import {lendingPanel} from "./panel_lender.js";

// The list's order: each lender, then the aircraft that borrow its panel.
const listOrder = (plane) => `${(plane.lender ?? plane.name).toLowerCase()}\u0000${plane.lender ? plane.name : ""}`;

export class PanelAircraft {
    constructor(place, view) {
        this.place = place;
        this.view = view;
        this.$ = view.$;
        // { root, gauges (null where the folder has none), aircraftFolder,
        //   aircraft: [{ name, panel, present, lender, fault }], chosen (once its panel is open), module }
        this.sim = null;
        this.$("delete-module").addEventListener("click", () => this.deleteModule());
    }

    gauges() { return this.sim ? this.sim.gauges : null; }

    // The simulator's folder, where the install makes Gauges; null for none.
    simulator() { return this.sim ? this.sim.root : null; }

    gaugesPath() { return `${this.sim.root.name}\\${this.sim.gauges?.name ?? "Gauges"}`; }

    close() {
        this.sim = null;
        this.$("aircraft").hidden = true;
        const list = this.$("aircraft-list");
        list.replaceChildren(list.querySelector("legend"));
    }

    async open({ root, gauges, aircraft }) {
        const planes = await aircraftWithPanels(aircraft);
        if (planes.length === 0) {
            this.close();
            return this.view.say(
                `${root.name}\\${aircraft.name}: no aircraft there has a panel\\panel.cfg: open an ` +
                "aircraft's panel folder instead.");
        }
        this.sim = { root, gauges, aircraftFolder: aircraft, aircraft: planes, chosen: null };
        await this.survey();
        const installed = planes.filter((plane) => plane.present.length > 0);
        this.view.say(
            `${root.name}: the simulator's folder, ${planes.length} aircraft with a panel; ${
                installed.length === 0 ? "none has the gauge yet: choose one to install it in." :
                                         `the gauge is in ${installed.map((p) => p.name).join(", ")}.`}`,
            true);
    }

    // Which aircraft name the gauge (a borrower by its lender's panel), and the module in Gauges.
    async survey() {
        const reader = this.place.reader;
        for (const plane of this.sim.aircraft) {
            try {
                // Read afresh: a save may have replaced it.
                const found = await lendingPanel(plane.name, plane.panel, this.sim.aircraftFolder);
                const cfg = await reader.readCfg(found.bytes, found.file.name);
                plane.present = cfg.present.map(({ section, gauge }) => `[${section.name}] line ${gauge.lineNumber}`);
                plane.lender = found.names.length > 1 ? found.names[found.names.length - 1] : null;
                plane.fault = null;
            } catch (error) {
                plane.present = [];
                plane.lender = null;
                plane.fault = error.message;
            }
        }
        this.sim.aircraft.sort((a, b) => listOrder(a).localeCompare(listOrder(b)));
        this.sim.module = this.sim.gauges ? await moduleState(this.sim.gauges, carriedModule()) : "no folder";
        this.show();
    }

    show() {
        const { gauges, aircraft, chosen, module } = this.sim;
        const list = this.$("aircraft-list");
        list.replaceChildren(list.querySelector("legend"), ...aircraft.map((plane) => {
            const radio = element(
                "input", { type: "radio", name: "panel-aircraft", value: plane.name, checked: plane === chosen });
            radio.addEventListener("change", () => this.choose(plane));
            const gauge = plane.present.length > 0 ? `the gauge is in ${plane.present.join(", ")}` : "no gauge yet";
            const state = plane.fault ?? (plane.lender ? `borrows ${plane.lender}'s panel: ${gauge}` : gauge);
            return element(
                "label", { className: plane.lender ? "panel-aircraft borrower" : "panel-aircraft" }, radio,
                ` ${plane.name}: ${state}`);
        }));
        const where = `${this.gaugesPath()}\\${kModuleFile}`;
        const carried = carriedModule() !== null;
        const byHand = `copy ${kModuleFile} from the zip into ${this.gaugesPath()} by hand.`;
        this.$("module").textContent = {
            "no folder": carried ?
                `${this.gaugesPath()}: not there; installing makes it and copies ${kModuleFile} into it.` :
                `${this.gaugesPath()}: not there, and this page does not carry ${kModuleFile}: make the folder, then ${
                    byHand}`,
            missing: carried ? `${where}: not there yet; installing copies it.` :
                               `${where}: not there yet, and this page does not carry it: ${byHand}`,
            present: `${where}: there.`,
            same: `${where}: there, with the same bytes as this page's.`,
            other: `${where}: there, with other bytes (another version): installing keeps it as a .bak and puts ` +
                "this page's in its place.",
        }[module];
        this.$("aircraft").hidden = false;
        const unused = aircraft.every((plane) => plane.present.length === 0);
        this.$("delete-module").hidden = !(unused && gauges && module !== "missing" && gauges.writable);
    }

    // The aircraft's panel opened; it stands as chosen only once that is open.
    async choose(plane) {
        const sim = this.sim;
        const opened = await this.place.openAircraft(plane, sim.aircraftFolder);
        if (this.sim !== sim) return;  // another folder opened meanwhile
        sim.chosen = opened ? plane : null;
        this.show();
    }

    // What a save did with the module, for its message.
    moduleTold(done, removing) {
        if (removing) return "";
        if (!this.sim)
            return ` Copy ${kModuleFile} from the zip into the simulator's Gauges folder, if it is not there.`;
        const gauges = this.gaugesPath();
        if (!done) return ` This page does not carry ${kModuleFile}: copy it from the zip into ${gauges} by hand.`;
        if (done.done === "same") return ` ${gauges}\\${kModuleFile} has these bytes already: left alone.`;
        if (done.done === "new")
            return done.made ? ` Made ${gauges} and copied ${kModuleFile} into it.` :
                               ` Copied ${kModuleFile} into ${gauges}.`;
        return ` ${gauges} held a ${kModuleFile} with other bytes: kept as ${done.backup}, and replaced.`;
    }

    // After a save: the aircraft surveyed again (a Gauges made is found);
    // when none names the gauge, the offer to delete the module.
    async saved() {
        if (!this.sim) return;
        this.sim.gauges ??= await this.sim.root.folder("Gauges");
        await this.survey();
        if (!this.$("delete-module").hidden)
            this.view.say(
                `${this.view.said("save-message")} No aircraft's panel.cfg names ${kGaugeName} now: ` +
                    `"Delete ${kModuleFile} from Gauges" takes it out too.`,
                true, "save-message");
    }

    async deleteModule() {
        const { gauges } = this.sim;
        const where = `${this.gaugesPath()}\\${kModuleFile}`;
        const says = (text, good = false) => this.view.say(text, good, "module-message");
        try {
            if (!(await gauges.mayWrite())) throw new Error("the browser may not write there");
            await deleteModule(gauges);
        } catch (error) {
            return says(`${where}: cannot be deleted (${error.message}); delete it by hand.`);
        }
        await this.survey();
        says(`Deleted ${where}: the gauge is out of the simulator.`, true);
    }
}
