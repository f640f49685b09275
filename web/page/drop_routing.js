// Files dropped anywhere on the page go where they belong: an aircraft's
// panel.cfg (a file with [Window sections, or named .cfg) and bitmaps to "Add
// it to your panel", a flight to the flight player. A file that tells
// neither goes to the part of the page it was dropped on (the flight, outside
// the panel section), which refuses it with its own line. Each part's message
// is brought into view.

import {textOfBytes} from "../core/flight/profile_file.js";

const kSniffedBytes = 65536;

const startText = async (file) => textOfBytes(new Uint8Array(await file.slice(0, kSniffedBytes).arrayBuffer()));

// "panel" or "flight"; inPanel: whether it was dropped on the panel section.
export async function dropKind(file, inPanel) {
    const start = await startText(file);
    if (/\.bmp$/i.test(file.name) || start.startsWith("BM")) return "panel";
    if (/^[ \t]*\[window/im.test(start) || /\.cfg$/i.test(file.name)) return "panel";
    if (/\.csv$/i.test(file.name)) return "flight";
    return inPanel ? "panel" : "flight";
}

// Whole in the window, below the strip at its top (the page's scroll padding).
function inView(element) {
    const rect = element.getBoundingClientRect();
    const top = parseFloat(getComputedStyle(document.documentElement).scrollPaddingTop) || 0;
    return rect.top >= top && rect.bottom <= globalThis.innerHeight;
}

function bringIntoView(element) {
    if (!inView(element)) element.scrollIntoView({ block: "center" });
}

// panelSection: the panel's section; openPanel(files), openFlight(file, others): each part's own opening;
// openPanelDrop(transfer): the panel's opening of a dropped folder, which must
// ask for the folder's handle while the drop lasts; panelMessage,
// flightMessage: the lines they answer on.
export function routeDrops({panelSection, openPanel, openPanelDrop, openFlight, panelMessage, flightMessage}) {
    const clear = () => {
        for (const element of document.querySelectorAll(".dropping")) element.classList.remove("dropping");
    };
    // Caught on the way down, before the panel section's own handler or the page's.
    document.addEventListener("drop", async (event) => {
        event.preventDefault();
        event.stopPropagation();
        clear();
        // A folder is an aircraft's panel folder or the simulator's: the
        // panel's, asked for at once, before the drop ends.
        const items = [...(event.dataTransfer?.items ?? [])].filter((item) => item.kind === "file");
        if (items.some((item) => item.webkitGetAsEntry?.()?.isDirectory)) {
            const opened = openPanelDrop(event.dataTransfer);
            bringIntoView(panelMessage);
            await opened;
            return;
        }
        const files = [...(event.dataTransfer?.files ?? [])];
        if (files.length === 0) return;
        const inPanel = panelSection.contains(event.target);
        const kinds = await Promise.all(files.map((file) => dropKind(file, inPanel)));
        const panelFiles = files.filter((_, i) => kinds[i] === "panel");
        const flights = files.filter((_, i) => kinds[i] === "flight");
        if (flights.length > 0) {
            await openFlight(flights[0], flights.length - 1);
            if (panelFiles.length === 0) bringIntoView(flightMessage);
        }
        if (panelFiles.length > 0) {
            await openPanel(panelFiles);
            bringIntoView(panelMessage);
        }
    }, true);
}
