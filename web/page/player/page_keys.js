// Space plays and pauses the flight, wherever the focus is but on something
// that Space works itself: a text field or a list (it is typed), a button, a
// check box, a link or a summary (it presses them); the gauge takes it as a
// left click (gauge_view.js). On a playing speed or the time slider, where
// Space does nothing of its own, it plays and pauses too.

const kSpaceWorks = new Set(["TEXTAREA", "SELECT", "BUTTON", "A", "SUMMARY"]);
const kSpaceFreeInputs = new Set(["radio", "range"]);

function spaceWorksOn(element) {
    if (!element || element.nodeType !== 1) return false;
    if (element.isContentEditable || kSpaceWorks.has(element.tagName)) return true;
    return element.tagName === "INPUT" && !kSpaceFreeInputs.has(element.type);
}

export function playOnSpace(playButton) {
    document.addEventListener("keydown", (event) => {
        if (event.key !== " " || event.repeat || event.defaultPrevented || event.ctrlKey || event.altKey ||
            event.metaKey || spaceWorksOn(event.target))
            return;
        event.preventDefault();
        playButton.click();
    });
}
