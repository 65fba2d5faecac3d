// A soundtrack that the page cannot play: the page says that the demo could not run, with the
// program's line that names the file and the reason, and offers to try again; no frame is drawn.
//
// usage: node soundtrack_faults_test.js SITE
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { withPage, waitForMessage, copySite, runTest } = require("./browser.js");

const [site] = process.argv.slice(2);
const cases = [
  { name: "missing", reason: "no such file" },
  { name: "not audio", contents: "this is text, not sound\n", reason: "no audio stream could be decoded from it" },
];

runTest(async () => {
  for (const { name, contents, reason } of cases) {
    const copy = copySite(site);
    try {
      if (contents !== undefined) fs.writeFileSync(path.join(copy, "brimvale-tarnel.wav"), contents);
      await withPage(copy, async (page, address) => {
        await page.goto(address + "index.html?test");
        await waitForMessage(page, /could not run/, 60000);
        const shown = await page.evaluate(() => document.getElementById("details").textContent);
        console.log(`${name}: ${shown}`);
        assert.ok(shown.includes(`kyla: cannot open soundtrack 'brimvale-tarnel.wav': ${reason}`), shown);
        assert.deepStrictEqual(await page.evaluate("window.kyla.positionsRead"), [], "frames were drawn");
        assert.ok(await page.evaluate("!document.getElementById('again').hidden"), "no Play again");
      });
    } finally {
      fs.rmSync(copy, { recursive: true, force: true });
    }
  }
});
