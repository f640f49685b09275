// The cockpit strip (the gauge, its readout, the time and the player) stays
// at the top of the window while the page scrolls under it (style.css).
// This keeps the page's scroll padding at the strip's height, so that a field
// focused or a section scrolled to stands below the strip, not under it; and
// it tells when the window leaves the gauge less room than its size, so that
// it is shown smaller.

export function followCockpitStrip({strip, canvas, scale, note}) {
    const root = document.documentElement;
    const pad = () => {
        const padding = `${Math.ceil(strip.getBoundingClientRect().height) + 8}px`;
        if (root.style.scrollPaddingTop !== padding) root.style.scrollPaddingTop = padding;
    };
    const tell = () => {
        const size = Number(scale.value);
        const shown = canvas.getBoundingClientRect().width;
        const drawn = canvas.width;  // the gauge's pixels at its size
        const text = shown > 0 && drawn === 152 * size && shown < drawn - 0.5 ?
            `shown at ${((shown / drawn) * size).toFixed(2)}x, the largest that fits` :
            "";
        if (note.textContent !== text) note.textContent = text;
    };
    new ResizeObserver(pad).observe(strip);
    new ResizeObserver(tell).observe(canvas);
    // A new size draws the canvas anew, at its size: its shown size may stay the same.
    new MutationObserver(tell).observe(canvas, { attributes: true, attributeFilter: ["width"] });
    pad();
    tell();
}
