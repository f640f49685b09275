// The download of the gauge for the simulator. release.js, beside the page,
// names the release zip staged there by `make web` or `make dist`, or holds
// null; in the release zip itself it says so. It is loaded once the first
// readout is up, out of the way of the page's start. Without a zip the page
// names it and tells the pilot that it does not come with this copy. When
// done, the body's data-release names the zip, or is "in-release" or "none".

function show(release, version) {
    const $ = (id) => document.getElementById(id);
    if (release && release.inRelease === true) {
        $("release-here").hidden = false;
        document.body.dataset.release = "in-release";
    } else if (release && typeof release.file === "string") {
        $("release-link").href = release.file;
        $("release-link").textContent = `Download the gauge for the simulator (${release.file})`;
        $("release").hidden = false;
        $("release-missing").hidden = true;
        document.body.dataset.release = release.file;
    } else {
        $("release-name").textContent = `OXR.Frugalyzer-${version}.zip`;
        $("release-missing").hidden = false;
        document.body.dataset.release = "none";
    }
}

export function showReleaseLink(version) {
    const script = document.createElement("script");
    script.src = "release.js";
    script.onload = () => show(globalThis.oxrRelease, version);
    script.onerror = () => show(null, version);
    document.head.append(script);
}
