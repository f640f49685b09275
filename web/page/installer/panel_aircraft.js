// The simulator's own folder in "Add it to your panel": the aircraft that
// have a panel (Aircraft\*\panel\panel.cfg), which of them name the gauge,
// and OXR.Frugalyzer.gau in Gauges against the page's own bytes. Choosing an
// aircraft opens its panel folder in the editor; once no panel.cfg names
// the gauge any more, the page offers to delete the module from Gauges.

import {kGaugeName} from "../../core/panel_cfg/panel_cfg.js";
import {element} from "../element.js";

import {aircraftWithPanels} from "./panel_folder.js";
import {carriedModule, deleteModule, kModuleFile, moduleState} from "./panel_install.js";

export class PanelAircraft {
    constructor(place, say) {
        this.place = place;
        this.say = say;
        this.$ = place.$;
        this.sim = null;  // { root, gauges, aircraft: [{ name, panel, cfg, present, fault }], chosen }
        this.$("delete-module").addEventListener("click", () => this.deleteModule());
    }

    chosenName() { return this.sim?.chosen?.name ?? null; }

    gauges() { return this.sim ? this.sim.gauges : null; }

    close() {
        this.sim = null;
        this.$("aircraft").hidden = true;
    }

    async open({ root, gauges, aircraft }) {
        const planes = await aircraftWithPanels(aircraft);
        if (planes.length === 0) {
            this.close();
            return this.say(
                `${root.name}\\${aircraft.name}: no aircraft there has a panel\\panel.cfg: open an ` +
                "aircraft's panel folder instead.");
        }
        this.sim = { root, gauges, aircraft: planes, chosen: null };
        await this.survey();
        const installed = planes.filter((plane) => plane.present.length > 0);
        this.say(
            `${root.name}: the simulator's folder, ${planes.length} aircraft with a panel; ${
                installed.length === 0 ? "none has the gauge yet: choose one to install it in." :
                                         `the gauge is in ${installed.map((p) => p.name).join(", ")}.`}`,
            true);
    }

    // Which aircraft name the gauge, and the module in Gauges.
    async survey() {
        const reader = this.place.reader;
        for (const plane of this.sim.aircraft) {
            try {
                const file = await plane.panel.file("panel.cfg");  // read afresh: a save may have replaced it
                const cfg = await reader.readCfg(new Uint8Array(await file.arrayBuffer()), file.name);
                plane.present = cfg.present.map(({ section, gauge }) => `[${section.name}] line ${gauge.lineNumber}`);
                plane.fault = null;
            } catch (error) {
                plane.present = [];
                plane.fault = error.message;
            }
        }
        this.sim.module = await moduleState(this.sim.gauges, carriedModule());
        this.show();
    }

    show() {
        const { root, gauges, aircraft, chosen, module } = this.sim;
        const list = this.$("aircraft-list");
        list.replaceChildren(list.querySelector("legend"), ...aircraft.map((plane) => {
            const radio = element(
                "input", { type: "radio", name: "panel-aircraft", value: plane.name, checked: plane === chosen });
            radio.addEventListener("change", () => this.choose(plane));
            const state = plane.fault ??
                (plane.present.length > 0 ? `the gauge is in ${plane.present.join(", ")}` : "no gauge yet");
            return element("label", { className: "panel-aircraft" }, radio, ` ${plane.name}: ${state}`);
        }));
        const where = `${root.name}\\${gauges.name}\\${kModuleFile}`;
        const carried = carriedModule() !== null;
        this.$("module").textContent = {
            missing: carried ? `${where}: not there yet; installing copies it.` :
                               `${where}: not there yet, and this page does not carry it: copy ${
                                   kModuleFile} from the zip into ${root.name}\\${gauges.name} by hand.`,
            present: `${where}: there.`,
            same: `${where}: there, with the same bytes as this page's.`,
            other: `${where}: there, with other bytes (another version): installing keeps it as a .bak and puts ` +
                "this page's in its place.",
        }[module];
        this.$("aircraft").hidden = false;
        const unused = aircraft.every((plane) => plane.present.length === 0);
        this.$("delete-module").hidden = !(unused && module !== "missing" && gauges.writable);
    }

    async choose(plane) {
        this.sim.chosen = plane;
        this.show();
        await this.place.openPanelFolder(plane.panel, `${plane.name}: `);
    }

    // What a save did with the module, for its message.
    moduleTold(done, removing) {
        if (removing) return "";
        if (!this.sim)
            return ` Copy ${kModuleFile} from the zip into the simulator's Gauges folder, if it is not there.`;
        const gauges = `${this.sim.root.name}\\${this.sim.gauges.name}`;
        if (!done) return ` This page does not carry ${kModuleFile}: copy it from the zip into ${gauges} by hand.`;
        if (done.done === "same") return ` ${gauges}\\${kModuleFile} has these bytes already: left alone.`;
        if (done.done === "new") return ` Copied ${kModuleFile} into ${gauges}.`;
        return ` ${gauges} held a ${kModuleFile} with other bytes: kept as ${done.backup}, and replaced.`;
    }

    // After a save: the aircraft surveyed again; when none names the gauge,
    // the offer to delete the module.
    async saved() {
        if (!this.sim) return;
        await this.survey();
        if (!this.$("delete-module").hidden)
            this.say(
                `${this.$("message").textContent} No aircraft's panel.cfg names ${kGaugeName} now: ` +
                    `"Delete ${kModuleFile} from Gauges" takes it out too.`,
                true);
    }

    async deleteModule() {
        const { root, gauges } = this.sim;
        try {
            if (!(await gauges.mayWrite())) throw new Error("the browser may not write there");
            await deleteModule(gauges);
        } catch (error) {
            return this.say(
                `${root.name}\\${gauges.name}\\${kModuleFile}: cannot be deleted (${error.message}); ` +
                "delete it by hand.");
        }
        await this.survey();
        this.say(`Deleted ${root.name}\\${gauges.name}\\${kModuleFile}: the gauge is out of the simulator.`, true);
    }
}
