#!/usr/bin/env node
// Serves a static folder over HTTP on the loopback address: the web page for a browser on this
// machine (scripts/web.sh) and for the browser tests, which start one on a free port.
//
//   serve.js FOLDER [PORT]     serves FOLDER on http://127.0.0.1:PORT/ (8080 by default) until
//                              stopped; PORT 0 takes a free port. Prints the address.
//
// As a module: serveFolder(folder, port) resolves to the running server; its address is
// `http://127.0.0.1:${server.address().port}/`.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

// application/wasm lets the browser compile the program while it downloads.
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".json": "application/json",
  ".frag": "text/plain; charset=utf-8",
  ".wasm": "application/wasm",
  ".wav": "audio/wav",
  ".png": "image/png",
  ".mp4": "video/mp4",
};

function serveFolder(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch (error) {
      response.writeHead(400).end();
      return;
    }
    const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
    // Nothing outside the folder, whatever the request's dots say.
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(error.code === "ENOENT" || error.code === "EISDIR" ? 404 : 403).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serveFolder };

if (require.main === module) {
  const [folder, port = "8080"] = process.argv.slice(2);
  if (!folder || !/^\d+$/.test(port)) {
    console.error("usage: serve.js FOLDER [PORT]");
    process.exit(2);
  }
  if (!fs.existsSync(path.join(folder, "index.html"))) {
    console.error(`serve.js: no index.html in '${folder}' (build the page first: scripts/web.sh --build)`);
    process.exit(1);
  }
  serveFolder(folder, Number(port)).then(
    server => console.log(`Serving ${path.resolve(folder)} on http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`),
    error => {
      console.error(`serve.js: cannot serve on port ${port}: ${error.message}`);
      process.exit(1);
    });
}
