// A small static server for the page, on 127.0.0.1 only: GET and HEAD of the
// files under one folder, nothing outside it, no listing.
//   node serve.mjs FOLDER [PORT]     (PORT 0 or none: any free port)
// Prints "serving FOLDER at http://127.0.0.1:PORT/" once it listens.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import {fileURLToPath} from "node:url";

const kTypes = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".csv": "text/csv; charset=utf-8",
    ".zip": "application/zip",
};

// Starts serving `folder`; resolves to the server once it listens on 127.0.0.1.
export function serveFolder(folder, port = 0) {
    const root = fs.realpathSync(folder);
    const server = http.createServer((request, response) => {
        const fail = (status, text) => {
            response.writeHead(status, { "content-type": "text/plain; charset=utf-8" });
            response.end(`${text}\n`);
        };
        if (request.method !== "GET" && request.method !== "HEAD") return fail(405, "only GET and HEAD");
        let relative;
        try {
            relative = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
        } catch {
            return fail(400, "bad path");
        }
        if (relative.endsWith("/")) relative += "index.html";
        const file = path.resolve(root, `.${relative}`);
        let real;
        try {
            real = fs.realpathSync(file);
        } catch {
            return fail(404, "not found");
        }
        if (real !== root && !real.startsWith(root + path.sep)) return fail(404, "not found");
        let stat;
        try {
            stat = fs.statSync(real);
        } catch {
            return fail(404, "not found");
        }
        if (!stat.isFile()) return fail(404, "not found");
        response.writeHead(200, {
            "content-type": kTypes[path.extname(real).toLowerCase()] ?? "application/octet-stream",
            "content-length": stat.size,
            "cache-control": "no-cache",
        });
        if (request.method === "HEAD") return response.end();
        fs.createReadStream(real).pipe(response);
    });
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, "127.0.0.1", () => resolve(server));
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [folder, port = "0"] = process.argv.slice(2);
    if (!folder || !/^\d+$/.test(port) || Number(port) > 65535) {
        console.error("usage: node serve.mjs FOLDER [PORT]");
        process.exit(2);
    }
    try {
        const server = await serveFolder(folder, Number(port));
        console.log(`serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
    } catch (error) {
        console.error(`serve: ${error.message}`);
        process.exit(1);
    }
}
