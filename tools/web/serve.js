// SPDX-License-Identifier: GPL-3.0-or-later
// A small static file server for the web build: the page and its files, and (for the tests)
// the repository's scenario files under /scenarios/. Only 127.0.0.1; nothing is written.
"use strict";
const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".scn": "text/plain; charset=utf-8", ".png": "image/png",
};

// roots: { "/": folder, "/scenarios/": folder }; the longest matching prefix serves.
function serve(roots, port = 0) {
  const prefixes = Object.keys(roots).sort((a, b) => b.length - a.length);
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, "http://x").pathname);
    const prefix = prefixes.find((p) => url.startsWith(p));
    const rel = url.slice(prefix.length) || "index.html";
    const root = path.resolve(roots[prefix]);
    const file = path.resolve(root, rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404, { "content-type": "text/plain" });
      res.end("not found: " + url + "\n");
      return;
    }
    res.writeHead(200, {
      "content-type": types[path.extname(file)] || "application/octet-stream",
      "cache-control": "no-cache",
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(port, "127.0.0.1", () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  const site = process.argv[2] || path.join(__dirname, "../../build/web/site");
  const port = Number(process.argv[3] || 8080);
  if (!fs.existsSync(path.join(site, "index.js"))) {
    console.error(`serve.js: ${site} holds no web build (make web makes it)`);
    process.exit(2);
  }
  serve({ "/": site }, port).then((s) => {
    console.log(`Fieldwork in a browser: http://127.0.0.1:${s.address().port}/  (Ctrl+C stops)`);
  });
}
