// The editor's full-size still (F while paused) outlives a lost WebGL context: the context is lost
// while the still draws, and once the browser gives it back the still is drawn again, from its
// first frame, and kyla-edit says that it is done.
//
// usage: node still_after_context_loss_test.js SITE HOST_BUILD
"use strict";
const assert = require("assert");
const { withPage, waitForMessage, runTest } = require("./browser.js");

const [site] = process.argv.slice(2);
const kDone = /^kyla-edit: full-size frame at [0-9.]+ s drawn in/;

runTest(async () => {
  await withPage(site, async (page, address) => {
    const said = [];
    page.on("console", message => said.push(message.text()));
    await page.goto(address + "index.html?edit&scale=1/8&test");
    await waitForMessage(page, /Click to start/, 60000);
    await page.click("#screen");
    await page.waitForFunction("(window.kyla.positionsRead || []).length >= 3", { timeout: 120000, polling: 100 });
    await page.focus("#canvas");
    await page.keyboard.press("Space");
    await page.keyboard.press("f");
    await page.evaluate(() => {
      const lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 500);
    });
    await page.waitForFunction("/restored/.test(window.kylaNotice)", { timeout: 60000, polling: 100 });
    const restoredAt = said.length;
    // Nine frames at 1920x1080 on llvmpipe, with other work on the machine.
    const deadline = Date.now() + 400000;
    while (!said.slice(restoredAt).some(line => kDone.test(line))) {
      assert.ok(Date.now() < deadline, "the full-size still was not drawn after the context came back");
      await new Promise(resolve => setTimeout(resolve, 200));
    }
    console.log(said.slice(restoredAt).find(line => kDone.test(line)));
    await page.keyboard.press("Escape");
  });
});
