// The panel editor's heavy work, the same in the worker and, where no worker
// starts, on the page: reading a panel.cfg of up to 1 MB, placing or taking
// out the gauge and reading the result again, decoding a bitmap of up to
// 4096 x 4096 pixels. Each answers with plain data a message can carry.

import {PanelBitmapError, readPanelBitmap} from "../../core/panel_cfg/panel_bitmap.js";
import {PanelCfgError, placeGauge, readPanelCfg, removeGauge} from "../../core/panel_cfg/panel_cfg.js";

const kinds = [["cfg", PanelCfgError], ["bitmap", PanelBitmapError]];

// A read panel.cfg as the page uses it: its lines by their byte places only
// and its entries without their lines' text (the page shows a line from the
// bytes), so that 60,000 of them cross to the page quickly. This gauge's own
// entries keep theirs: the page plans their move (plannedPlace) as it is dragged.
function forPage(cfg) {
    cfg.lines = cfg.lines.map(({ start, end, next }) => ({ start, end, next }));
    const own = new Set(cfg.present.map(({ gauge }) => gauge));
    for (const section of cfg.sections)
        for (const gauge of section.gauges)
            if (!own.has(gauge)) delete gauge.text;
    return cfg;
}

export const panelWork = {
    cfg: (bytes, name) => forPage(readPanelCfg(bytes, name)),
    // The placed bytes read again, so that the page goes on from the saved file.
    // (placeGauge refuses a file that would pass 1 MB before it makes any bytes.)
    place: (bytes, name, windowNumber, x, y) => {
        const placed = placeGauge(readPanelCfg(bytes, name), windowNumber, x, y);
        // The copies taken out by their section's name and line, not the whole section.
        const removed = placed.removed.map(({ section, line }) => ({ section: { name: section.name }, line }));
        return { bytes: placed.bytes, removed, cfg: forPage(readPanelCfg(placed.bytes, name)) };
    },
    remove: (bytes, name, line) => {
        const cfg = readPanelCfg(bytes, name);
        const entry = cfg.present.find((found) => found.gauge.line === line);
        if (!entry) throw new PanelCfgError(`${name} has no gauge entry on line ${line + 1}`);
        return forPage(readPanelCfg(removeGauge(cfg, entry.gauge), name));
    },
    bitmap: (bytes, name) => readPanelBitmap(bytes, name),
};

// An error as a message carries it, and back.
export function errorRecord(error) {
    const kind = kinds.find(([, type]) => error instanceof type);
    return { kind: kind ? kind[0] : "other", message: error.message };
}

export function errorOfRecord({kind, message}) {
    const type = kinds.find(([name]) => name === kind);
    return type ? new type[1](message) : new Error(message);
}
