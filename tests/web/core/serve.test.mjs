// The page's static server under files that vanish, cannot be read or change
// while they are sent: each such request gets 404 or 500 (or a response cut
// short) and one log line, and the server keeps serving.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import {test} from "node:test";

import {serveFolder} from "../../../web/tools/serve.mjs";

// Resolves to {status, headers, body, complete}: complete is false when the
// response was cut short. `onHead` runs once the head has come.
function request(port, urlPath, { method = "GET", onHead } = {}) {
    return new Promise((resolve, reject) => {
        const req = http.request({ host: "127.0.0.1", port, path: urlPath, method }, (response) => {
            const chunks = [];
            if (onHead) onHead();
            response.on("data", (chunk) => chunks.push(chunk));
            const done = (complete) => resolve({
                status: response.statusCode,
                headers: response.headers,
                body: Buffer.concat(chunks),
                complete,
            });
            response.on("end", () => done(response.complete));
            response.on("error", () => done(false));
            response.on("aborted", () => done(false));
        });
        req.on("error", reject);
        req.end();
    });
}

async function withServer(body) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-serve-"));
    const lines = [];
    const server = await serveFolder(folder, 0, { log: (line) => lines.push(line) });
    try {
        await body({ folder, port: server.address().port, lines });
    } finally {
        server.closeAllConnections?.();
        await new Promise((resolve) => server.close(resolve));
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

test("serve: a 405 names what is allowed", () => withServer(async ({ folder, port }) => {
                                               fs.writeFileSync(path.join(folder, "index.html"), "page");
                                               const answer = await request(port, "/", { method: "POST" });
                                               assert.equal(answer.status, 405);
                                               assert.equal(answer.headers.allow, "GET, HEAD");
                                           }));

test(
    "serve: a file that vanishes is 404, and the server keeps serving",
    () => withServer(async ({ folder, port }) => {
        fs.writeFileSync(path.join(folder, "a.js"), "first");
        fs.writeFileSync(path.join(folder, "b.js"), "second");
        assert.equal((await request(port, "/a.js")).status, 200);
        fs.rmSync(path.join(folder, "a.js"));
        assert.equal((await request(port, "/a.js")).status, 404);
        const other = await request(port, "/b.js");
        assert.equal(other.status, 200);
        assert.equal(other.body.toString(), "second");
    }));

test(
    "serve: a file re-created while it is sent is sent whole, as it was opened",
    () => withServer(async ({ folder, port }) => {
        const file = path.join(folder, "big.wasm");
        const before = Buffer.alloc(8 << 20, 1);
        fs.writeFileSync(file, before);
        const answer = await request(port, "/big.wasm", {
            onHead: () => {
                fs.rmSync(file);
                fs.writeFileSync(file, "new");
            },
        });
        assert.equal(answer.status, 200);
        assert.ok(answer.complete);
        assert.ok(answer.body.equals(before));
        assert.equal((await request(port, "/big.wasm")).body.toString(), "new");
    }));

test(
    "serve: a file cut short while it is sent ends its response early, told once",
    () => withServer(async ({ folder, port, lines }) => {
        const file = path.join(folder, "big.wasm");
        fs.writeFileSync(file, Buffer.alloc(32 << 20, 2));
        const answer = await request(port, "/big.wasm", { onHead: () => fs.truncateSync(file, 1000) });
        assert.equal(answer.status, 200);
        assert.equal(answer.complete, false);
        assert.equal(lines.length, 1, lines.join("\n"));
        assert.match(lines[0], /^\/big\.wasm: changed while it was sent/);
        fs.writeFileSync(path.join(folder, "ok.txt"), "ok");
        assert.equal((await request(port, "/ok.txt")).body.toString(), "ok");
    }));

test(
    "serve: a file it may not read is 500, told once (as root every file can be read)", {
        skip: process.getuid?.() === 0,
    },
    () => withServer(async ({ folder, port, lines }) => {
        const file = path.join(folder, "secret.txt");
        fs.writeFileSync(file, "x");
        fs.chmodSync(file, 0);
        assert.equal((await request(port, "/secret.txt")).status, 500);
        assert.equal(lines.length, 1);
        fs.writeFileSync(path.join(folder, "ok.txt"), "ok");
        assert.equal((await request(port, "/ok.txt")).status, 200);
    }));
