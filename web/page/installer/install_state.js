// What the installer has open, and so what Save writes and where: its one
// owner. An aircraft counts as open only once its panel.cfg is read and
// accepted (open); a refusal (refused) or a new start (closed) leaves nothing
// open, so that no Save can write into an aircraft the page no longer shows.
// The view reads it; the flow (panel_place.js) makes the transitions.
//
// phase: "closed" (nothing opened yet), "open" (a panel.cfg in the editor),
// "refused" (the last open was refused: nothing in the editor), "saved"
// (open, as the last Save wrote it).

export class InstallState {
    constructor() { this.closed(); }

    // Nothing open: no editor, no Save.
    closed(phase = "closed") {
        this.phase = phase;
        this.cfg = null;     // the working copy, with any removals
        this.opened = null;  // its bytes as opened, or as last saved: what the file must still hold
        this.target = null;  // where Save writes: { folder, fileName, aircraft, borrowers }
        this.chosen = null;  // the window (its section, as the simulator reads it) to show the gauge
        this.position = { x: 0, y: 0 };
        this.removing = 0;  // copies taken out by Remove: Save saves the working copy without them
    }

    // The last open refused: whatever was open before is closed with it.
    refused() { this.closed("refused"); }

    // A panel.cfg read and accepted. target.folder: its panel folder, or null
    // for a file given alone; aircraft: the name Save goes by (null for a
    // panel folder opened on its own); borrowers: the aircraft that borrow
    // this panel by an alias, through which it was opened ([] for none).
    open(cfg, target) {
        this.closed("open");
        this.cfg = cfg;
        this.opened = cfg.bytes;
        this.target = target;
        const here = cfg.present[0];
        // The gauge's window: where a section the simulator skips holds it, the one read in its place.
        this.chosen = here ? (here.section.readInstead ?? here.section) : cfg.windows[0];
        if (here && here.gauge.x !== null && here.gauge.y !== null)
            this.position = { x: here.gauge.x, y: here.gauge.y };
    }

    isOpen() { return this.cfg !== null; }

    chose(section) { this.chosen = section; }

    // The gauge placed again (dragged, keyed or typed): Save saves it there.
    placed(x, y) {
        this.position = { x, y };
        this.removing = 0;
    }

    // A copy taken out by Remove: the working copy without it, not yet written.
    tookOut(cfg) {
        const number = this.chosen.number;
        this.cfg = cfg;
        this.chosen = cfg.windows.find((section) => section.number === number);
        ++this.removing;
    }

    // Save wrote bytes (read back from cfg): the editor goes on from them.
    saved(cfg, bytes) {
        const number = this.chosen.number;
        this.phase = "saved";
        this.cfg = cfg;
        this.opened = bytes;
        this.removing = 0;
        this.chosen = cfg.windows.find((section) => section.number === number);
    }

    // Where a save goes: the panel folder where the page may write it.
    writesFolder() { return this.target?.folder?.writable === true; }

    // What a save after Remove leaves out: the gauge, or the copies taken out
    // where another copy stays.
    removedWords() {
        if (this.cfg.present.length === 0) return "without the gauge";
        return `without the ${this.removing === 1 ? "copy" : "copies"} taken out`;
    }

    // The one Save: its words and the file it writes, from the same target.
    // Null with nothing open.
    save() {
        if (!this.isOpen()) return null;
        const { folder, fileName, aircraft, borrowers } = this.target;
        const name = borrowers.length > 0 ? `${borrowers[0]} (${aircraft}'s panel)` : aircraft;
        let label;
        if (aircraft !== null) {
            if (this.removing)
                label = this.cfg.present.length === 0 ? `Take the gauge out of ${name}'s panel` :
                                                        `Save ${name}'s panel ${this.removedWords()}`;
            else
                label = this.cfg.present.length > 0 ? `Save the gauge's new place in ${name}` :
                                                      `Install the gauge in ${name}`;
        } else {
            const where = this.writesFolder() ? "Save into the panel folder" : "Save panel.cfg";
            label = `${where} ${this.removing ? this.removedWords() : "with the gauge"}`;
        }
        return { label, folder, fileName, aircraft, writes: this.writesFolder() };
    }
}
