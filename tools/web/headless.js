// Headless Chromium on the web page, for the browser tests and the web benchmark: the page served
// from its folder on a free port, and WebGL 2 drawn on Mesa's llvmpipe (the native programs'
// driver) through ANGLE rather than Chromium's own software renderer; and the waits for what the
// page shows, its start screen among them. Firefox ESR can take Chromium's place: its WebGL 2 runs
// straight on Mesa, without ANGLE. Headless, Firefox finds no GL driver at all, so it opens a
// window, on the X display that DISPLAY names (a private Xvfb in the tests).
//
// The browser and the server are stopped, and the browser's profile folder removed, when the
// caller's function ends, also when it throws. Needs the npm package puppeteer-core (on NODE_PATH)
// and Debian's chromium (or the browser named by CHROMIUM), or firefox-esr (or FIREFOX).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serveFolder } = require("./serve.js");

const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
const firefox = process.env.FIREFOX || "/usr/bin/firefox-esr";

const chromiumFlags = [
  "--no-sandbox",  // it runs as root here
  // WebGL 2 on the machine's Mesa (llvmpipe) through ANGLE, instead of SwiftShader.
  "--use-angle=gl-egl",
  "--ignore-gpu-blocklist",
  // Nothing but the page: the machine has no network beyond the package registries.
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

// How puppeteer starts each browser, with its profile in `profile`.
function launchOptions(browser, profile, extraFlags) {
  if (browser === "firefox")
    return { browser: "firefox", executablePath: firefox, headless: false, args: extraFlags, userDataDir: profile };
  return { executablePath: chromium, headless: true, args: chromiumFlags.concat(extraFlags), userDataDir: profile };
}

// Runs use(page, address) on the page of `site` in a fresh browser: headless Chromium, or Firefox
// with `browser: "firefox"`. extraFlags go to the browser. The page's console, its uncaught errors
// and any dialog box (a shader that failed to compile) are printed; dialogs are kept in
// page.dialogs and dismissed.
async function withPage(site, use, { extraFlags = [], browser: which = "chromium" } = {}) {
  const server = await serveFolder(site, 0);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `kyla-${which}-`));
  let browser = null;
  try {
    browser = await puppeteer.launch({ ...launchOptions(which, profile, extraFlags), protocolTimeout: 600000 });
    const page = await browser.newPage();
    page.dialogs = [];
    page.on("console", message => console.log(`page: ${message.text()}`));
    page.on("pageerror", error => console.log(`page error: ${error.message}`));
    page.on("dialog", dialog => {
      console.log(`page dialog: ${dialog.message()}`);
      page.dialogs.push(dialog.message());
      dialog.dismiss();
    });
    return await use(page, `http://127.0.0.1:${server.address().port}/`);
  } finally {
    if (browser) await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Waits until the page shows a message over the canvas that matches.
async function waitForMessage(page, pattern, timeoutMs) {
  await page.waitForFunction(
    source => {
      const screen = document.getElementById("screen");
      return !screen.hidden && new RegExp(source).test(screen.innerText);
    },
    { timeout: timeoutMs, polling: 100 }, pattern.source);
}

// Waits for the start screen, the soundtrack loaded, and clicks it as a user starts the demo.
async function clickToStart(page, timeoutMs = 60000) {
  await waitForMessage(page, /Click to start/, timeoutMs);
  await page.click("#screen");
}

module.exports = { withPage, waitForMessage, clickToStart };
