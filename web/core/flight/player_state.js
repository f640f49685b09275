// Where the player stands, its one owner: "playing", "paused" or "ended",
// changed only by the named transitions below. The live flight drives it;
// the page reads it (the Play button, the time's line) and nothing else
// keeps a flag of its own.

export class PlayerState {
    constructor() { this.name = "paused"; }

    get playing() { return this.name === "playing"; }
    get ended() { return this.name === "ended"; }

    // A flight opened, or Play: it plays on from where it stands.
    play() { this.name = "playing"; }
    // Pause, or a value set by hand: it holds where it stands.
    pause() {
        if (this.name === "playing") this.name = "paused";
    }
    // The last update flown, played there or sought there: it has ended, and nothing plays on.
    end() { this.name = "ended"; }
    // A seek away from the end: an ended flight is paused there; one playing plays on.
    leaveEnd() {
        if (this.name === "ended") this.name = "paused";
    }
}
