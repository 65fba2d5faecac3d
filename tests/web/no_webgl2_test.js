// A browser without WebGL 2 (Chromium with it turned off) gets the page's explanation in words,
// instead of a black page, and the program is not started.
//
// usage: node no_webgl2_test.js SITE
"use strict";
const assert = require("assert");
const { withPage, waitForMessage, runTest } = require("./browser.js");

const [site] = process.argv.slice(2);

runTest(async () => {
  await withPage(site, async (page, address) => {
    await page.goto(address + "index.html");
    await waitForMessage(page, /offers no WebGL 2/, 30000);
    assert.strictEqual(await page.evaluate("window.kyla"), undefined, "the program was started");
  }, { extraFlags: ["--disable-webgl2"] });
});
