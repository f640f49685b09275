// The installer's Save: into the file its label names, as the label says.
// Into the panel folder where the page may write it (with the module copied
// into Gauges for an aircraft of the simulator's folder), else as a
// download. A refusal or a failed write is one line, with nothing changed;
// a save done moves the state on (saved).

import {PanelCfgError} from "../../core/panel_cfg/panel_cfg.js";
import {download} from "../download.js";

import {plural} from "./installer_view.js";
import {carriedModule, kModuleFile, writeInstall} from "./panel_install.js";

// state: install_state.js's; line: the gauge's line as shown. Gives
// { text, saved } for the answer, or null with nothing open or when another
// panel was opened while it saved (that panel's state is left as it is).
export async function saveAsLabelled(state, reader, aircraft, line) {
    const save = state.save();
    if (!save) return null;
    const { label, folder, fileName } = save;
    const { cfg, chosen: section, position, removing, opened } = state;
    // A refusal starts with the aircraft's name, where Save goes by one.
    const whose = save.aircraft ? `${save.aircraft}: ` : "";
    const refused = (text) => ({ text: `${whose}${text}`, saved: false });
    let next;
    try {
        next = removing ? { bytes: cfg.bytes, cfg, removed: [] } :
                          await reader.place(cfg.bytes, fileName, section.number, position.x, position.y);
    } catch (error) {
        return refused(
            error instanceof PanelCfgError ? `"${label}": ${error.message} Nothing was saved.` :
                                             `${fileName}: cannot be saved (${error.message}).`);
    }
    if (state.cfg !== cfg) return null;
    const what = removing ? state.removedWords() : `with ${line} in [${section.name}]`;
    const removed = next.removed.map(({ section: other, line: at }) => `[${other.name}] line ${at}`);
    const extra = removed.length > 0 ?
        ` Took out the extra ${plural(removed.length, "copy", "copies")}: ${removed.join(", ")}.` :
        "";
    let text;
    if (save.writes && (await folder.mayWrite().catch(() => false))) {
        try {
            const done = await writeInstall({
                panelFolder: folder,
                cfgName: fileName,
                opened,
                bytes: next.bytes,
                gauges: aircraft.gauges(),
                simulator: aircraft.simulator(),
                module: removing ? null : carriedModule(),
            });
            text = `"${label}": saved ${folder.path()}\\${fileName} ${what} (read back: the same ${
                plural(
                    next.bytes.length,
                    "byte")}); the old one is ${done.backup}.${extra}${aircraft.moduleTold(done.module, removing)}`;
        } catch (error) {
            return refused(
                `${folder.path()}\\${fileName}: the save failed (${error.message}); nothing ` +
                "changed in the folder, the old panel.cfg is as it was.");
        }
    } else {
        download(next.bytes, fileName);
        const into = folder ? `the folder it came from, ${folder.path()}` : "the aircraft's panel folder";
        const gau = removing ? "" : ` Copy ${kModuleFile} from the zip into the simulator's Gauges folder too.`;
        text = `"${label}": ${fileName} ${what} is in your downloads: put it in ${into} in place of the old one, ` +
            `keeping that as panel.cfg.bak.${extra}${gau}`;
    }
    if (state.cfg !== cfg) return null;
    state.saved(next.cfg, next.bytes);
    return { text, saved: true };
}
