// The page's static server (tools/web/serve.js): the folder's files with the types a browser
// needs (application/wasm, or the program compiles only after it has downloaded), and nothing
// from outside the folder, however the request spells its way out.
//
// usage: node serve_test.js
"use strict";
const assert = require("assert");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { serveFolder } = require("../../tools/web/serve.js");
const { runTest } = require("./browser.js");

// A raw request, its path sent as written (no normalising of dots).
function get(port, requestPath) {
  return new Promise((resolve, reject) => {
    http.get({ host: "127.0.0.1", port, path: requestPath }, response => {
      let body = "";
      response.on("data", chunk => { body += chunk; });
      response.on("end", () => resolve({ status: response.statusCode, type: response.headers["content-type"], body }));
    }).on("error", reject);
  });
}

runTest(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kyla-serve-"));
  const site = path.join(scratch, "site");
  fs.mkdirSync(site);
  fs.writeFileSync(path.join(site, "index.html"), "page");
  fs.writeFileSync(path.join(site, "kyla.wasm"), "wasm");
  fs.writeFileSync(path.join(scratch, "secret"), "secret");
  const server = await serveFolder(site, 0);
  try {
    const port = server.address().port;
    const cases = [
      ["/", 200, "text/html; charset=utf-8"],
      ["/index.html?at=30", 200, "text/html; charset=utf-8"],
      ["/kyla.wasm", 200, "application/wasm"],
      ["/missing.js", 404],
      ["/../secret", 404],
      ["/%2e%2e/secret", 404],
      ["/..%2fsecret", 403],
      ["/%E0%A4%A", 400],
    ];
    for (const [requestPath, status, type] of cases) {
      const answer = await get(port, requestPath);
      assert.strictEqual(answer.status, status, `${requestPath}: status ${answer.status}`);
      if (type) assert.strictEqual(answer.type, type, `${requestPath}: type ${answer.type}`);
      assert.ok(!answer.body.includes("secret"), `${requestPath} served a file from outside the folder`);
    }
  } finally {
    server.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
