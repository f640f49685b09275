// The page's frames: while the flight plays, one an animation frame, each
// moving it on by the real time passed; while it does not, one for each
// change that wakes it, and none otherwise.

const kLongestFrameSeconds = 0.25;  // a long pause of the page's timer is not made up at once

export class FrameLoop {
    // live: the LiveFlight; draw(now): shows the page as the flight stands, each frame.
    constructor(live, draw) {
        this.live = live;
        this.draw = draw;
        this.pending = false;
        this.last = 0;
        this.frames = 0;  // frames drawn, for tests and the bench
        this.frame = (now) => this.run(now);
    }

    run(now) {
        ++this.frames;
        const seconds = Math.min(kLongestFrameSeconds, Math.max(0, (now - this.last) / 1000));
        this.last = now;
        this.live.advance(seconds);
        this.draw(now);
        if (this.live.playing)
            requestAnimationFrame(this.frame);
        else
            this.pending = false;
    }

    // Something changed: one frame, and frames on while playing.
    wake() {
        if (this.pending) return;
        this.pending = true;
        this.last = performance.now();
        requestAnimationFrame(this.frame);
    }
}
