// The line coverage of web/ for `make coverage`, from V8's own counts: those
// of the Node tests (NODE_V8_COVERAGE's files, the modules as they lie in
// web/) and those of the browser tests (OXR_PAGE_COVERAGE's files, page.js
// as the site serves it, mapped to web/ by its source map). A file bundled
// into page.js counts the lines its map names, a file outside it each line
// that holds more than a comment; a line is run when any count of any run
// that covers it is above 0.
//   node line_coverage.mjs ROOT NODE-FOLDER PAGE-FOLDER PAGE.JS PAGE.JS.MAP
import fs from "node:fs";
import path from "node:path";
import {fileURLToPath} from "node:url";

const [root, nodeFolder, pageFolder, pageScript, pageMap] = process.argv.slice(2);
const webFolder = path.join(root, "web");

// The count of every UTF-16 offset of a script: each range paints its count,
// the outer ones first, so that a block inside a function keeps its own.
function offsetCounts(length, functions) {
    const ranges = functions.flatMap((f) => f.ranges);
    ranges.sort((a, b) => a.startOffset - b.startOffset || b.endOffset - a.endOffset);
    const counts = new Float64Array(length);
    for (const r of ranges) counts.fill(r.count, r.startOffset, Math.min(r.endOffset, length));
    return counts;
}

function lineStarts(text) {
    const starts = [0];
    for (let i = 0; i < text.length; ++i)
        if (text.charCodeAt(i) === 10) starts.push(i + 1);
    return starts;
}

// A line that holds code: not blank, not only a comment.
const kCommentOnly = /^\s*(\/\/|\/\*|\*|$)/;

// What each file counts and what ran: {lines: Set of 0-based lines, run: Set}.
const files = new Map();
function fileEntry(file) {
    if (!files.has(file)) files.set(file, { lines: null, run: new Set() });
    return files.get(file);
}

// page.js's map: each segment's generated offset and the web/ file and line it came from.
const VLQ = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
function decodeSegment(text) {
    const values = [];
    let value = 0, shift = 0;
    for (const c of text) {
        const digit = VLQ.indexOf(c);
        value += (digit & 31) << shift;
        if (digit & 32) {
            shift += 5;
        } else {
            values.push(value & 1 ? -(value >>> 1) : value >>> 1);
            value = 0;
            shift = 0;
        }
    }
    return values;
}

function mapSegments(map, script) {
    const starts = lineStarts(script);
    const segments = [];
    let source = 0, line = 0;
    map.mappings.split(";").forEach((group, generatedLine) => {
        let column = 0;
        for (const text of group.split(",")) {
            if (text === "") continue;
            const [dc, ds, dl] = decodeSegment(text);
            column += dc;
            if (ds === undefined) continue;
            source += ds;
            line += dl;
            segments.push({ offset: starts[generatedLine] + column, source, line });
        }
    });
    return segments;
}

const script = fs.readFileSync(pageScript, "utf8");
const map = JSON.parse(fs.readFileSync(pageMap, "utf8"));
const segments = mapSegments(map, script);
// The map names sources from web/; the assets module exists only in the bundle.
const sourceFiles = map.sources.map((s) => s.includes(":") ? null : path.join(webFolder, s));
for (const s of segments) {
    const file = sourceFiles[s.source];
    if (file === null) continue;
    const entry = fileEntry(file);
    entry.lines ??= new Set();
    entry.lines.add(s.line);
}

for (const name of fs.existsSync(pageFolder) ? fs.readdirSync(pageFolder) : []) {
    for (const entry of JSON.parse(fs.readFileSync(path.join(pageFolder, name), "utf8"))) {
        const counts = offsetCounts(script.length, entry.functions);
        for (const s of segments) {
            if (sourceFiles[s.source] !== null && counts[s.offset] > 0)
                fileEntry(sourceFiles[s.source]).run.add(s.line);
        }
    }
}

for (const name of fs.existsSync(nodeFolder) ? fs.readdirSync(nodeFolder) : []) {
    if (!name.endsWith(".json")) continue;
    for (const entry of JSON.parse(fs.readFileSync(path.join(nodeFolder, name), "utf8")).result ?? []) {
        if (!entry.url.startsWith("file:")) continue;
        const file = fileURLToPath(entry.url);
        if (!file.startsWith(webFolder + path.sep) || !fs.existsSync(file)) continue;
        const text = fs.readFileSync(file, "utf8");
        const counts = offsetCounts(text.length, entry.functions);
        const starts = lineStarts(text);
        const run = fileEntry(file).run;
        starts.forEach((start, line) => {
            const end = line + 1 < starts.length ? starts[line + 1] : text.length;
            for (let i = start; i < end; ++i) {
                if (text.charCodeAt(i) > 32 && counts[i] > 0) {
                    run.add(line);
                    break;
                }
            }
        });
    }
}

// Every module of web/, run or not.
function modules(folder) {
    return fs.readdirSync(folder, { withFileTypes: true }).flatMap((d) => {
        const file = path.join(folder, d.name);
        if (d.isDirectory()) return modules(file);
        return /\.m?js$/.test(d.name) ? [file] : [];
    });
}

function ranges(lines) {
    const out = [];
    for (const line of lines) {
        const last = out.at(-1);
        if (last !== undefined && last[1] === line - 1) {
            last[1] = line;
        } else {
            out.push([line, line]);
        }
    }
    return out.map(([a, b]) => (a === b ? `${a + 1}` : `${a + 1}-${b + 1}`)).join(",");
}

const percent = (run, all) => (all === 0 ? "-" : `${((100 * run) / all).toFixed(1)}%`);
const rows = [];
const folders = new Map();
for (const file of modules(webFolder).sort()) {
    const entry = fileEntry(file);
    if (entry.lines === null) {
        const text = fs.readFileSync(file, "utf8").split("\n");
        entry.lines = new Set(text.flatMap((t, i) => (kCommentOnly.test(t) ? [] : [i])));
    }
    const lines = [...entry.lines].sort((a, b) => a - b);
    const missed = lines.filter((l) => !entry.run.has(l));
    const name = path.relative(root, file);
    rows.push(
        `${name.padEnd(40)} ${String(lines.length).padStart(6)} ${String(lines.length - missed.length).padStart(6)} ${
            percent(lines.length - missed.length, lines.length).padStart(7)}   ${ranges(missed)}`);
    for (const folder of [path.dirname(name), "web"]) {
        const total = folders.get(folder) ?? { lines: 0, run: 0 };
        total.lines += lines.length;
        total.run += lines.length - missed.length;
        folders.set(folder, total);
    }
}
console.log(`${"File".padEnd(40)} ${"Lines".padStart(6)} ${"Run".padStart(6)} ${"Cover".padStart(7)}   Missing`);
console.log(rows.join("\n"));
console.log("");
for (const [folder, total] of [...folders].sort())
    console.log(`${(folder + "/").padEnd(40)} ${String(total.lines).padStart(6)} ${String(total.run).padStart(6)} ${
        percent(total.run, total.lines).padStart(7)}`);
