// Writes the static site of the page. The page's modules are bundled by
// esbuild into one classic script, page.js, which runs the same over HTTP
// and from a file URL (where browsers load no module file). index.html holds
// the style sheet and the page's first frame, and loads page.js once that
// frame is on screen, so that the script's bytes are neither parsed nor run
// before the first paint. What cannot be fetched from a file URL is bundled
// in as base64, from a module that exists only here, assets.js: the gauge
// module, the bezel bitmap, the font and the built-in flight. The flight is
// also written as a sample profile to download. The page is opened once in
// headless chromium to draw its first frame, which the built page shows
// before its script runs (first_frame.mjs).
// With --source-map FILE, page.js's source map is written there, outside the
// site (the site's bytes stay the same): `make coverage` maps the browser's
// counts through it to the page's own modules.
//   node build-site.mjs --out DIR --wasm FILE --bitmap FILE --font FILE
//        --font-licence FILE --font-licence-text FILE --profile FILE --version V
//        [--source-map FILE]
import * as esbuild from "esbuild";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";

import {firstFrameOf, pageWithFirstFrame} from "./first_frame.mjs";
import {fontForCharacters} from "./font_glyphs.mjs";

const webDirectory = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const kSampleProfile = "sample-flight.csv";
// The characters whose glyphs the page's copy of the font keeps: printable
// ASCII, every character a readout can hold; and the Greek block, since ';'
// is also the Greek question mark, and a hinter that measures Greek by its
// letters (FreeType's, in Chromium on Linux) hints that glyph with them.
const kFontCharacters = String.fromCharCode(...Array.from({ length: 95 }, (_, i) => 0x20 + i)) +
    String.fromCharCode(...Array.from({ length: 0x90 }, (_, i) => 0x370 + i));

function options(argv) {
    const wanted = ["out", "wasm", "bitmap", "font", "font-licence", "font-licence-text", "profile", "version"];
    const found = {};
    for (let i = 2; i < argv.length; i += 2) {
        const name = argv[i].replace(/^--/, "");
        if (!(wanted.includes(name) || name === "source-map") || i + 1 >= argv.length)
            throw new Error(`unknown option or missing value: ${argv[i]}`);
        found[name] = argv[i + 1];
    }
    for (const name of wanted)
        if (found[name] === undefined) throw new Error(`--${name} is needed`);
    return found;
}

// Writes under a temporary name, then renames: no half-written file is left.
function writeFile(file, content) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    const temporary = `${file}.tmp${process.pid}`;
    fs.writeFileSync(temporary, content);
    fs.renameSync(temporary, file);
}

function assetsModule(o, panelWorker, profileWorker) {
    const base64 = (file) => fs.readFileSync(file).toString("base64");
    return [
        `export const version = ${JSON.stringify(o.version)};`,
        // OXR.Frugalyzer.wasm, the gauge built from its own sources.
        `export const gaugeModule = ${JSON.stringify(base64(o.wasm))};`,
        // The bezel bitmap: the bytes of the Windows module's bitmap resource 4096.
        `export const bezelBitmap = ${JSON.stringify(base64(o.bitmap))};`,
        // Liberation Mono Regular, from Debian's fonts-liberation (licence in fonts/, with
        // the whole font), the outlines of the glyphs of other characters taken out.
        `export const readoutFont = ${
            JSON.stringify(fontForCharacters(fs.readFileSync(o.font), kFontCharacters).toString("base64"))};`,
        // The built-in flight, as `gaugehost --print-profile` prints it.
        `export const builtinProfile = ${JSON.stringify(fs.readFileSync(o.profile, "latin1"))};`,
        `export const sampleProfileFile = ${JSON.stringify(kSampleProfile)};`,
        // The panel editor's worker (web/page/installer/panel_worker.js), started from this text.
        `export const panelWorker = ${JSON.stringify(panelWorker)};`,
        // The profile reader's worker (web/page/player/profile_worker.js), started the same way.
        `export const profileWorker = ${JSON.stringify(profileWorker)};`,
        "",
    ].join("\n");
}

const kBundleOptions = {
    bundle: true,
    format: "iife",
    platform: "browser",
    target: ["es2020"],
    minify: true,
    legalComments: "none",
    write: false,
    logLevel: "silent",
};

// The page's entry and everything it imports, in one immediately run script;
// the panel editor's and the profile reader's workers bundled first, for the page to carry.
async function bundle(o) {
    const workerText = async (...file) => {
        const built =
            await esbuild.build({...kBundleOptions, entryPoints: [path.join(webDirectory, "page", ...file)] });
        return Buffer.from(built.outputFiles[0].contents).toString("utf8");
    };
    const assets = assetsModule(
        o, await workerText("installer", "panel_worker.js"), await workerText("player", "profile_worker.js"));
    // The map's sources are named from web/ (page/main.js, core/records.js).
    const sourceMap =
        o["source-map"] === undefined ? {} : { sourcemap: "external", outfile: path.join(webDirectory, "page.js") };
    const result = await esbuild.build({
        ...kBundleOptions,
        ...sourceMap,
        entryPoints: [path.join(webDirectory, "page", "main.js")],
        banner: { js: "// Generated by web/tools/build-site.mjs (esbuild): the page and its host in one script." },
        plugins: [{
            name: "oxr-assets",
            setup(build) {
                build.onResolve({ filter: /(^|\/)assets\.js$/}, () => ({ path: "assets.js", namespace: "oxr-assets" }));
                build.onLoad({ filter: /.*/, namespace: "oxr-assets" }, () => ({ contents: assets, loader: "js" }));
            },
        }],
    });
    const script = result.outputFiles.find((file) => file.path.endsWith(".js"));
    const map = result.outputFiles.find((file) => file.path.endsWith(".map"));
    if (map !== undefined) writeFile(o["source-map"], map.contents);
    return script.contents;
}

// The page: its style sheet written into it, and a starter in place of the
// script's tag. The starter goes last in the body, where the elements the
// script looks for are already parsed.
const kStyleLink = "<link rel=\"stylesheet\" href=\"style.css\">";
const kScriptFile = "page.js";
const kScriptTag = `<script src="${kScriptFile}" defer></script>`;

// page.js is loaded once the browser has shown the page with the first frame
// it was built with (the next frame has begun): neither its bytes nor its
// start hold that paint back. A classic script loads from a file URL too.
const kStarter = `<script>requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => {
  const script = document.createElement("script");
  script.src = "${kScriptFile}";
  script.onerror = () => {
    document.getElementById("page-note").textContent = "The gauge cannot start: ${
    kScriptFile}, which lies beside this page, did not load.";
  };
  document.body.append(script);
})));</script>`;

function pageWithin(html, css) {
    if (!html.includes(kStyleLink) || !html.includes(kScriptTag) || !html.includes("</body>")) {
        throw new Error(`index.html must hold ${kStyleLink}, ${kScriptTag} and </body>`);
    }
    // Text that would end or confuse an inline element: none is expected; refuse it rather than guess.
    if (/<\/style|<!--/i.test(css)) throw new Error("the style sheet holds text that cannot stand inline");
    return html.replace(kStyleLink, () => `<style>\n${css}</style>`)
        .replace(kScriptTag, "")
        .replace("</body>", () => `${kStarter}\n</body>`);
}

// The page's first frame, drawn by the page itself from a folder of its own.
async function firstFrameOfPage(html, script) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-first-frame-"));
    try {
        fs.writeFileSync(path.join(folder, "index.html"), html);
        fs.writeFileSync(path.join(folder, kScriptFile), script);
        return await firstFrameOf(path.join(folder, "index.html"));
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

async function main() {
    const o = options(process.argv);
    const out = path.resolve(o.out);
    fs.rmSync(out, { recursive: true, force: true });
    // The release's name written in from the start, so that its line keeps its length when release.js names it.
    const live = pageWithin(
        fs.readFileSync(path.join(webDirectory, "index.html"), "utf8")
            .replace("OXR.Frugalyzer-version.zip", () => `OXR.Frugalyzer-${o.version}.zip`),
        fs.readFileSync(path.join(webDirectory, "style.css"), "utf8"));
    const script = await bundle(o);
    const page = pageWithFirstFrame(live, await firstFrameOfPage(live, script));
    writeFile(
        path.join(out, "release.js"),
        "// Set by `make web` when the release zip lies beside the page.\nglobalThis.oxrRelease = null;\n");
    fs.copyFileSync(o.profile, path.join(out, kSampleProfile));
    fs.mkdirSync(path.join(out, "fonts"), { recursive: true });
    fs.copyFileSync(o.font, path.join(out, "fonts", path.basename(o.font)));
    fs.copyFileSync(o["font-licence"], path.join(out, "fonts", "LiberationMono-LICENSE.txt"));
    fs.copyFileSync(o["font-licence-text"], path.join(out, "fonts", "GPL-2.txt"));
    fs.copyFileSync(o.wasm, path.join(out, "OXR.Frugalyzer.wasm"));
    writeFile(path.join(out, kScriptFile), script);
    // Last, so that its time says the site is complete.
    writeFile(path.join(out, "index.html"), page);
}

main().catch((error) => {
    console.error(`build-site: ${error.message}`);
    process.exit(1);
});
