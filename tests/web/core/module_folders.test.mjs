// The page's folders and the way their imports run: web/page may import
// web/core, never the reverse; within web/core, the gauge's host and the
// bitmaps import nothing of the flight or of panel.cfg; and nothing in
// web/core reaches for the document, so that Node runs it as it is.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {test} from "node:test";
import {fileURLToPath} from "node:url";

const web = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../../web");

function modulesIn(folder) {
    return fs.readdirSync(folder, { recursive: true })
        .filter((f) => f.endsWith(".js"))
        .map((f) => path.join(folder, f));
}

// The files a module imports, resolved.
function importsOf(file) {
    const text = fs.readFileSync(file, "utf8");
    return [...text.matchAll(/^\s*(?:import|export)\b[^"']*?from\s+["'](\.[^"']+)["']/gm)].map(
        (m) => path.resolve(path.dirname(file), m[1]));
}

const inside = (file, folder) => !path.relative(path.join(web, folder), file).startsWith("..");

test("imports run from the page to its core, and from the flight to the host, never back", () => {
    const rules = [
        ["core", ["page"]],
        ["core/host", ["core/flight", "core/panel_cfg", "core/bitmap"]],
        ["core/bitmap", ["core/flight", "core/panel_cfg", "core/host"]],
        ["core/panel_cfg", ["core/flight", "core/host"]],
        ["page/installer", ["page/player"]],
        ["page/player", ["page/installer"]],
    ];
    for (const [folder, never] of rules) {
        const modules = modulesIn(path.join(web, folder));
        assert.ok(modules.length > 0, `${folder} holds modules`);
        for (const file of modules)
            for (const imported of importsOf(file))
                for (const other of never)
                    assert.ok(
                        !inside(imported, other),
                        `${path.relative(web, file)} imports ${path.relative(web, imported)} of ${other}`);
    }
});

test("nothing in web/core reaches for the document", () => {
    for (const file of modulesIn(path.join(web, "core")))
        assert.doesNotMatch(fs.readFileSync(file, "utf8"), /\b(document|window)\.[A-Za-z]/, path.relative(web, file));
});
