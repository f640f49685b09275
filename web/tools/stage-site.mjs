// Puts the built site where people open it: `make web` copies the wasm
// preset's site into build/web. A release zip OXR.Frugalyzer-<version>.zip
// already there (put by the release build) is kept, and release.js tells the
// page to show its download link; without one the link stays hidden.
//   node stage-site.mjs SITE DESTINATION
//   node stage-site.mjs --release-flag DESTINATION   (only rewrites release.js)
import fs from "node:fs";
import path from "node:path";

const kReleaseZip = /^OXR\.Frugalyzer-[0-9][0-9A-Za-z.+-]*\.zip$/;

function writeReleaseFlag(destination) {
    const zips = fs.readdirSync(destination).filter((name) => kReleaseZip.test(name)).sort();
    const release = zips.length > 0 ? { file: zips[zips.length - 1] } : null;
    fs.writeFileSync(
        path.join(destination, "release.js"),
        `// Written by web/tools/stage-site.mjs: the release zip beside the page, or null.\nglobalThis.oxrRelease = ${
            JSON.stringify(release)};\n`);
    return release;
}

function stage(site, destination) {
    if (!fs.existsSync(path.join(site, "index.html")))
        throw new Error(`${site} holds no built site (build the wasm preset)`);
    fs.mkdirSync(destination, { recursive: true });
    for (const name of fs.readdirSync(destination)) {
        if (!kReleaseZip.test(name)) fs.rmSync(path.join(destination, name), { recursive: true, force: true });
    }
    fs.cpSync(site, destination, { recursive: true });
    return writeReleaseFlag(destination);
}

const args = process.argv.slice(2);
try {
    if (args.length === 2 && args[0] === "--release-flag") {
        writeReleaseFlag(args[1]);
    } else if (args.length === 2) {
        const release = stage(args[0], args[1]);
        console.log(
            `The page is in ${args[1]}/: open ${args[1]}/index.html, or run \`make serve\`.` +
            (release ? ` It links ${release.file}.` : ""));
    } else {
        console.error("usage: node stage-site.mjs SITE DESTINATION | --release-flag DESTINATION");
        process.exit(2);
    }
} catch (error) {
    console.error(`stage-site: ${error.message}`);
    process.exit(1);
}
