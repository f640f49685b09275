// How a panel sizes and places a text element's line, as Win32 text drawing
// does. A font here is what a host's rasteriser opens: whole-pixel metrics at
// a pixel size, and a way to draw a line into a Surface.
import {kTextBottom, kTextCentre, kTextRight, kTextSingleLine, kTextVerticalCentre} from "./records.js";

// The largest pixel size at which `characterCount` advances of the digit '0'
// fit the box's width and a line fits its height; at least 1.
// Tried from the largest size down, so that a rasteriser which measures each
// size afresh measures only the sizes that are too large, and the first fit.
export function pixelSizeFilling(font, characterCount, boxWidth, boxHeight) {
    let best = 1;
    for (let size = boxHeight; size > 1; --size) {
        font.setPixelSize(size);
        if (characterCount * font.advance("0") <= boxWidth && font.lineHeight() <= boxHeight) {
            best = size;
            break;
        }
    }
    font.setPixelSize(best);
    return best;
}

// Where the line's left end and baseline go in the box, by the format bits.
export function placeText(box, textFormat, textWidth, ascent, lineHeight) {
    const origin = { x: box.x, baseline: box.y + ascent };
    if ((textFormat & kTextCentre) !== 0)
        origin.x = box.x + Math.trunc((box.width - textWidth) / 2);
    else if ((textFormat & kTextRight) !== 0)
        origin.x = box.x + box.width - textWidth;
    if ((textFormat & kTextSingleLine) !== 0) {
        if ((textFormat & kTextVerticalCentre) !== 0)
            origin.baseline = box.y + Math.trunc((box.height - lineHeight) / 2) + ascent;
        else if ((textFormat & kTextBottom) !== 0)
            origin.baseline = box.y + box.height - lineHeight + ascent;
    }
    return origin;
}

// Liberation Mono's metrics without its glyphs: for a host that needs no
// picture of the text (the headless runs), in the font's own units.
const kUnitsPerEm = 2048;
const kAdvanceUnits = 1229;
const kAscentUnits = 1705;
const kDescentUnits = 615;

export const metricsOnlyRasteriser = {
    open(face) {
        let size = 1;
        return {
            family: "Liberation Mono",
            requestedFace: face,
            setPixelSize(pixels) { size = pixels; },
            pixelSize() { return size; },
            advance() { return Math.round((kAdvanceUnits * size) / kUnitsPerEm); },
            textWidth(text) { return text.length * this.advance("0"); },
            ascent() { return Math.ceil((kAscentUnits * size) / kUnitsPerEm); },
            lineHeight() { return this.ascent() + Math.ceil((kDescentUnits * size) / kUnitsPerEm); },
            draw() {},
        };
    },
};
