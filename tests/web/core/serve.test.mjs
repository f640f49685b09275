// The page's static server: nothing outside its folder, not even a sibling
// whose name begins with the folder's; and under files that vanish, cannot be
// read or change while they are sent, each such request gets 404 or 500 (or
// a response cut short) and one log line, and the server keeps serving.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import {mock, test} from "node:test";

import {kHeadersTimeoutMs, kLongestHeaders, kMostConnections, serveFolder} from "../../../web/tools/serve.mjs";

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
async function withServer(body, { site = ".", prepare = () => {}, limits = {} } = {}) {
    const top = fs.mkdtempSync(path.join(os.tmpdir(), "oxr-serve-"));
    const folder = path.join(top, site);
    fs.mkdirSync(folder, { recursive: true });
    prepare(top);
    const lines = [];
    const server = await serveFolder(folder, 0, { log: (line) => lines.push(line), ...limits });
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

// A limit broken fails the test, never keeps it waiting.
const kBounded = {
    timeout: 20000
};

// A raw connection: `send(text)`, and `answer` resolving to all it got once the server closed it.
function rawConnection(port) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(port, "127.0.0.1", () => {
            let got = "";
            socket.on("data", (chunk) => {
                got += chunk.toString("latin1");
            });
            const answer = new Promise((done) => socket.on("close", () => done(got)));
            socket.on("error", () => {});
            resolve({ socket, answer, send: (text) => socket.write(text) });
        });
        socket.once("error", reject);
    });
}

test("serve: the limits are 16 KB of headers, 10 s to send them and 64 connections", () => {
    assert.equal(kLongestHeaders, 16 * 1024);
    assert.equal(kHeadersTimeoutMs, 10000);
    assert.equal(kMostConnections, 64);
});

test(
    "serve: headers over 16 KB are answered 431, and 15 KB of them served", kBounded,
    () => withServer(async ({ folder, port }) => {
        fs.writeFileSync(path.join(folder, "index.html"), "page");
        for (const [bytes, status] of [[15 * 1024, 200], [100 * 1024, 431]]) {
            const c = await rawConnection(port);
            c.send(`GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Big: ${"a".repeat(bytes)}\r\n\r\n`);
            assert.match(await c.answer, new RegExp(`^HTTP/1.1 ${status} `), `${bytes} bytes of headers`);
        }
    }));

test(
    "serve: a connection whose headers are not in within the time is closed, one byte a tick or none", kBounded,
    () => withServer(async ({ folder, port }) => {
        fs.writeFileSync(path.join(folder, "index.html"), "page");
        const silent = await rawConnection(port);
        const slow = await rawConnection(port);
        slow.send("GET / HTTP/1.1\r\n");
        const drip = setInterval(() => slow.send("X"), 20);
        try {
            assert.match(await slow.answer, /^HTTP\/1.1 408 /);
            assert.match(await silent.answer, /^(HTTP\/1.1 408 |$)/);
        } finally {
            clearInterval(drip);
        }
        assert.equal((await request(port, "/")).status, 200, "the server goes on");
    }, { limits: { headersTimeoutMs: 300 } }));

test(
    "serve: a connection beyond the most open is answered 503 and closed, and one later served", kBounded,
    () => withServer(async ({ folder, port }) => {
        fs.writeFileSync(path.join(folder, "index.html"), "page");
        const held = [];
        for (let i = 0; i < 4; ++i) held.push(await rawConnection(port));
        const beyond = await rawConnection(port);
        assert.match(await beyond.answer, /^HTTP\/1.1 503 /);
        held[0].socket.destroy();
        await held[0].answer;
        // The count is the server's to update once it sees the close.
        let answer;
        for (let i = 0; i < 100 && answer?.status !== 200; ++i) {
            answer = await request(port, "/").catch(() => undefined);
            if (answer?.status !== 200) await new Promise((resolve) => setTimeout(resolve, 10));
        }
        assert.equal(answer?.status, 200);
        for (const c of held) c.socket.destroy();
    }, { limits: { mostConnections: 4 } }));

test(
    "serve: a folder's path without its trailing slash is 404, with it its index.html",
    () => withServer(async ({ folder, port }) => {
        fs.mkdirSync(path.join(folder, "a"));
        fs.writeFileSync(path.join(folder, "a", "index.html"), "page of a");
        assert.equal((await request(port, "/a")).status, 404);
        const slashed = await request(port, "/a/");
        assert.equal(slashed.status, 200);
        assert.equal(slashed.body.toString(), "page of a");
    }));

test(
    "serve: a file that grows once its size is taken is sent at that size, whole",
    () => withServer(async ({ folder, port, lines }) => {
        const file = path.join(folder, "big.wasm");
        const before = Buffer.alloc(8 << 20, 3);
        fs.writeFileSync(file, before);
        // It grows by 1 MiB just after the server has taken its size from its descriptor.
        const fstat = fs.fstatSync;
        const grown = mock.method(fs, "fstatSync", (...args) => {
            const stat = fstat(...args);
            fs.appendFileSync(file, Buffer.alloc(1 << 20, 4));
            return stat;
        });
        // Every byte the server sends, to the connection's close: no more than the head said.
        let sent;
        try {
            const c = await rawConnection(port);
            c.send("GET /big.wasm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
            sent = await c.answer;
        } finally {
            grown.mock.restore();
        }
        assert.equal(grown.mock.callCount(), 1);
        const headEnd = sent.indexOf("\r\n\r\n");
        assert.match(sent.slice(0, headEnd), /^HTTP\/1.1 200 [^]*\r\ncontent-length: 8388608\r\n/i);
        assert.ok(
            Buffer.from(sent.slice(headEnd + 4), "latin1").equals(before), "the body: the file at the size taken");
        assert.deepEqual(lines, []);
    }));
