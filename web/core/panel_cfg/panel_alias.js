// A panel borrowed from another aircraft: a panel.cfg whose [fltsim] section
// holds alias=<folder>\panel, a path relative to the simulator's Aircraft
// folder, with \ or /, in any case. The simulator then shows that aircraft's
// panel, so the gauge goes into the lender's panel.cfg.

import {byteText, Kind, lineParts, shownText, splitLines} from "./ini_lines.js";

// The first alias= of the first [fltsim] section, as the pilot reads it; null for none.
export function aliasOf(bytes) {
    let inFltsim = false;
    for (const line of splitLines(bytes).lines) {
        const text = byteText(bytes, line.start, line.end);
        const parts = lineParts(text, line.start === 0 && bytes[0] === 0xef ? 3 : 0);
        if (parts.kind === Kind.Section) {
            if (inFltsim) return null;  // only the first [fltsim] counts
            inFltsim = parts.name.toLowerCase() === "fltsim";
        } else if (inFltsim && parts.kind === Kind.Key && parts.key.toLowerCase() === "alias") {
            return shownText(bytes, line.start + parts.valueFrom, line.start + parts.valueTo);
        }
    }
    return null;
}

// The folders an alias names below Aircraft, or null where it leads outside
// it (an absolute path, a drive, or a "..").
export function aliasParts(alias) {
    if (/^([a-z]:|[\\/])/i.test(alias)) return null;
    const parts = alias.split(/[\\/]/).filter((part) => part !== "" && part !== ".");
    return parts.length === 0 || parts.includes("..") ? null : parts;
}
