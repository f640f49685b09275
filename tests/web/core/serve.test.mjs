// The page's static server: nothing outside its folder, not even a sibling
// whose name begins with the folder's; and under files that vanish, cannot be
// read or change while they are sent, each such request gets 404 or 500 (or
// a response cut short) and one log line, and the server keeps serving.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import {mock, test} from "node:test";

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

// Serves `site` in a temporary folder of its own (made by `prepare(top)`
// first, where `site` may have siblings).
async function withServer(body, { site = ".", prepare = () => {} } = {}) {
    const top = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-serve-"));
    const folder = path.join(top, site);
    fs.mkdirSync(folder, { recursive: true });
    prepare(top);
    const lines = [];
    const server = await serveFolder(folder, 0, { log: (line) => lines.push(line) });
    try {
        await body({ folder, port: server.address().port, lines });
    } finally {
        server.closeAllConnections?.();
        await new Promise((resolve) => server.close(resolve));
        fs.rmSync(top, { recursive: true, force: true });
    }
}

// The server's open of `file` made to do `instead` (which may open it after all), every other open as it was.
function interceptOpen(file, instead) {
    const open = fs.openSync;
    return mock.method(
        fs, "openSync",
        (target, ...rest) => (target === file ? instead(open, target, ...rest) : open(target, ...rest)));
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
    "serve: paths that lead out of the folder are 404, a sibling folder named like it too",
    () => withServer(async ({ port, lines }) => {
        for (const escape
                 of ["/..%2Fsite2%2Fsecret.txt", "/%2E%2E%2Fsite2%2Fsecret.txt", "/..%2Fsite2/secret.txt",
                     "/../site2/secret.txt", "/a/..%2F..%2Fsite2%2Fsecret.txt", "/..%2Fsecret.txt", "/link/secret.txt",
                     "/link-to-top/site2/secret.txt", "/..%2Fsite2%2F"]) {
            const answer = await request(port, escape);
            assert.equal(answer.status, 404, escape);
            assert.ok(!answer.body.toString().includes("secret"), escape);
        }
        assert.equal((await request(port, "/a/page.txt")).body.toString(), "page");
        assert.deepEqual(lines, []);
    }, {
        site: "site",
        prepare: (top) => {
            fs.mkdirSync(path.join(top, "site", "a"));
            fs.writeFileSync(path.join(top, "site", "a", "page.txt"), "page");
            fs.mkdirSync(path.join(top, "site2"));
            fs.writeFileSync(path.join(top, "site2", "secret.txt"), "secret");
            fs.writeFileSync(path.join(top, "site2", "index.html"), "secret");
            fs.writeFileSync(path.join(top, "secret.txt"), "secret");
            fs.symlinkSync(path.join(top, "site2"), path.join(top, "site", "link"));
            fs.symlinkSync(top, path.join(top, "site", "link-to-top"));
        },
    }));

test(
    "serve: a file that vanishes between finding its path and opening it is 404, not told",
    () => withServer(async ({ folder, port, lines }) => {
        const file = path.join(folder, "a.js");
        fs.writeFileSync(file, "first");
        const open = interceptOpen(file, (realOpen, ...args) => {
            fs.rmSync(file);
            return realOpen(...args);
        });
        try {
            assert.equal((await request(port, "/a.js")).status, 404);
            assert.equal(open.mock.callCount(), 1, "the server opened the file after finding it");
        } finally {
            open.mock.restore();
        }
        assert.deepEqual(lines, []);
        fs.writeFileSync(path.join(folder, "ok.txt"), "ok");
        assert.equal((await request(port, "/ok.txt")).status, 200);
    }));

test(
    "serve: a file it may not read is 500, told once",
    () => withServer(async ({ folder, port, lines }) => {
        const file = path.join(folder, "secret.txt");
        fs.writeFileSync(file, "x");
        // Refused as permissions refuse it, whoever runs the test (root may read any file).
        const open = interceptOpen(file, () => {
            throw Object.assign(new Error(`EACCES: permission denied, open '${file}'`), { code: "EACCES" });
        });
        try {
            assert.equal((await request(port, "/secret.txt")).status, 500);
        } finally {
            open.mock.restore();
        }
        assert.deepEqual(lines, [`/secret.txt: EACCES: permission denied, open '${file}'`]);
        fs.writeFileSync(path.join(folder, "ok.txt"), "ok");
        assert.equal((await request(port, "/ok.txt")).status, 200);
    }));
