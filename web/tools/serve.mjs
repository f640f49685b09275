// A small static server for the page, on 127.0.0.1 only: GET and HEAD of the
// files under one folder, nothing outside it, no listing. A client cannot
// hold it: headers over 16 KB get 431, headers not all in after 10 s get 408
// and the connection closed, and beyond 64 open connections a new one gets
// 503 and is closed.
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

// One line on stderr for a request the server could not answer with the file.
function defaultLog(line) { console.error(`serve: ${line}`); }

export const kLongestHeaders = 16 * 1024;  // bytes
export const kHeadersTimeoutMs = 10000;
export const kMostConnections = 64;

// A whole response written on a socket that has no response object of its own.
function rawResponse(status, reason) {
    const body = `${reason.toLowerCase()}\n`;
    return `HTTP/1.1 ${status} ${reason}\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: ${
        body.length}\r\nConnection: close\r\n\r\n${body}`;
}

const kClientErrors = {
    HPE_HEADER_OVERFLOW: rawResponse(431, "Request Header Fields Too Large"),
    ERR_HTTP_REQUEST_TIMEOUT: rawResponse(408, "Request Timeout"),
};

// Starts serving `folder`; resolves to the server once it listens on
// 127.0.0.1. A file that vanishes, cannot be read or changes while it is
// sent is answered 404 or 500 (or its response cut short, when its head has
// gone), told in one line through `log`, and the server keeps serving.
// The tests set shorter limits through `headersTimeoutMs` and `mostConnections`.
export function serveFolder(
    folder, port = 0,
    {log = defaultLog, headersTimeoutMs = kHeadersTimeoutMs, mostConnections = kMostConnections} = {}) {
    const root = fs.realpathSync(folder);
    const limits = {
        maxHeaderSize: kLongestHeaders,
        headersTimeout: headersTimeoutMs,
        requestTimeout: 0,
        // How often the headers' time is looked at: a small part of it.
        connectionsCheckingInterval: Math.max(10, Math.min(1000, Math.floor(headersTimeoutMs / 10))),
    };
    const server = http.createServer(limits, (request, response) => {
        if (request.socket.refused) return;
        const fail = (status, text, headers = {}) => {
            response.writeHead(status, { "content-type": "text/plain; charset=utf-8", ...headers });
            response.end(`${text}\n`);
        };
        if (request.method !== "GET" && request.method !== "HEAD") {
            return fail(405, "only GET and HEAD", { allow: "GET, HEAD" });
        }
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
        // Opened once, and its size and bytes taken from that one descriptor,
        // so that a file renamed or re-created meanwhile cannot mix two files.
        let fd;
        try {
            fd = fs.openSync(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
        } catch (error) {
            const vanished = error.code === "ENOENT" || error.code === "ENOTDIR";
            if (!vanished) log(`${relative}: ${error.message}`);
            return vanished ? fail(404, "not found") : fail(500, "cannot read the file");
        }
        let stat;
        try {
            stat = fs.fstatSync(fd);
        } catch (error) {
            fs.closeSync(fd);
            log(`${relative}: ${error.message}`);
            return fail(500, "cannot read the file");
        }
        if (!stat.isFile()) {
            fs.closeSync(fd);
            return fail(404, "not found");
        }
        const headers = {
            "content-type": kTypes[path.extname(real).toLowerCase()] ?? "application/octet-stream",
            "content-length": stat.size,
            "cache-control": "no-cache",
        };
        if (request.method === "HEAD" || stat.size === 0) {
            fs.closeSync(fd);
            response.writeHead(200, headers);
            return response.end();
        }
        // Exactly the size told in the head: a file that grows is cut there,
        // one that shrinks ends the response early (the client sees it short).
        const stream = fs.createReadStream(null, { fd, start: 0, end: stat.size - 1, autoClose: true });
        let sent = 0;
        stream.on("error", (error) => {
            log(`${relative}: ${error.message}`);
            if (!response.headersSent)
                fail(500, "cannot read the file");
            else
                response.destroy();
        });
        stream.on("data", (chunk) => {
            if (!response.headersSent) response.writeHead(200, headers);
            sent += chunk.length;
            if (!response.write(chunk)) {
                stream.pause();
                response.once("drain", () => stream.resume());
            }
        });
        stream.on("end", () => {
            if (!response.headersSent) response.writeHead(200, headers);
            if (sent !== stat.size) {
                log(`${relative}: changed while it was sent (${sent} of ${stat.size} bytes)`);
                response.destroy();
                return;
            }
            response.end();
        });
        response.on("close", () => stream.destroy());
    });
    server.on("clientError", (error, socket) => {
        if (socket.writable && !socket.refused)
            socket.end(kClientErrors[error.code] ?? rawResponse(400, "Bad Request"));
        setTimeout(() => socket.destroy(), 1000).unref();
    });
    let open = 0;
    server.on("connection", (socket) => {
        ++open;
        socket.once("close", () => --open);
        if (open <= mostConnections) return;
        socket.refused = true;
        socket.end(rawResponse(503, "Service Unavailable"));
        setTimeout(() => socket.destroy(), 1000).unref();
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
