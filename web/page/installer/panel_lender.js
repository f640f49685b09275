// A panel folder's panel.cfg, read as the simulator finds it: where it
// borrows another aircraft's panel (an alias, panel_alias.js), the lender's,
// followed for up to kMostAliasSteps steps. Each refusal is one line, which
// the flow puts after the aircraft's name.

import {aliasOf, aliasParts} from "../../core/panel_cfg/panel_alias.js";
import {kMaxPanelCfgBytes, PanelCfgError, tooBig} from "../../core/panel_cfg/panel_cfg.js";

export const kMostAliasSteps = 4;

const bytesOf = async (file) => new Uint8Array(await file.arrayBuffer());

// The panel.cfg of a panel folder, refused unread when it is over 1 MB; null where it has none.
async function panelCfgIn(panel) {
    const file = await panel.file("panel.cfg");
    if (!file) return null;
    if (file.size > kMaxPanelCfgBytes) throw tooBig(file.name, file.size);
    return { file, bytes: await bytesOf(file) };
}

// name: the aircraft's (its folder's) name; panel: its panel folder;
// aircraftFolder: the simulator's Aircraft folder, or null where the page
// was given less (an alias is then refused, told how to follow it).
// Gives { panel, file, bytes, names }: the panel folder and panel.cfg read
// at the end of the chain; names, the aircraft on the way, borrower first
// and lender last ([name] for a panel of its own). A refusal is a
// PanelCfgError whose line follows the aircraft's name.
export async function lendingPanel(name, panel, aircraftFolder) {
    const own = await panelCfgIn(panel);
    if (!own) throw new PanelCfgError(`${panel.path()} holds no panel.cfg: open the folder again.`);
    let found = { panel, ...own };
    const names = [name];
    const seen = [panel.path().toLowerCase()];
    for (let alias = aliasOf(found.bytes); alias !== null; alias = aliasOf(found.bytes)) {
        // Past the first step, whose alias it is.
        const via = names.length > 1 ? `through ${names.slice(1).join(", ")}, ` : "";
        if (names.length > kMostAliasSteps)
            throw new PanelCfgError(
                `its alias chain (${names.join(" → ")} → …) is longer than ${kMostAliasSteps} steps.`);
        if (!aircraftFolder)
            throw new PanelCfgError(`${via}borrows another aircraft's panel (alias=${
                alias}): open the simulator's folder, and the page follows it.`);
        const parts = aliasParts(alias);
        if (!parts) throw new PanelCfgError(`${via}its alias=${alias} leads outside ${aircraftFolder.path()}.`);
        let at = aircraftFolder;
        for (const part of parts) at = at && (await at.folder(part));
        if (!at)
            throw new PanelCfgError(
                `${via}borrows ${parts[0]}'s panel (alias=${alias}), which is not in ${aircraftFolder.path()}.`);
        const lender = at.path().slice(aircraftFolder.path().length + 1).split("\\")[0];
        if (seen.includes(at.path().toLowerCase()))
            throw new PanelCfgError(
                names.length === 1 ? `its alias=${alias} names its own panel.` :
                                     `its alias leads round in a loop (${[...names, lender].join(" → ")}).`);
        const lent = await panelCfgIn(at);
        if (!lent) throw new PanelCfgError(`${via}borrows ${lender}'s panel, but ${at.path()} holds no panel.cfg.`);
        found = { panel: at, ...lent };
        names.push(lender);
        seen.push(at.path().toLowerCase());
    }
    return {...found, names };
}

// What the editor says of a borrowed panel: who borrows whose, and where the gauge will show.
export function borrowedWords(names) {
    if (names.length < 2) return "";
    const lender = names[names.length - 1];
    if (names.length === 2) return `${names[0]} borrows ${lender}'s panel: the gauge will show in both.`;
    return `${names[0]} borrows ${lender}'s panel through ${
        names.slice(1, -1).join(", ")}: the gauge will show in all ${names.length}.`;
}
