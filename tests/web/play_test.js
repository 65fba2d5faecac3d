// The page as a viewer uses it, in headless Chromium: nothing plays or is drawn before the click
// (the browser's own hold on sound cannot be seen here: every call of the test into the page
// counts as a gesture); the click starts the sound and the frames, and the positions the frames are
// drawn at rise; a 2-second soundtrack ends the run by itself and the page offers to play again,
// which runs the demo once more; Escape ends a run of the full soundtrack early. The positions are
// kept only in the page's test mode (index.html?test): a run without it keeps none.
//
// usage: node play_test.js SITE HOST_BUILD   (HOST_BUILD holds make-test-wav)
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { withPage, waitForMessage, copySite, runTest } = require("./browser.js");

const [site, hostBuild] = process.argv.slice(2);
const kEnded = /The demo has ended/;

function program(page, expression) {
  return page.evaluate(`window.kyla && (${expression})`);
}

// Waits until the page shows the run's end; returns the positions its frames were drawn at.
async function watchRun(page, timeoutMs) {
  await waitForMessage(page, kEnded, timeoutMs);
  return program(page, "kyla.positionsRead");
}

function assertRising(positions, length) {
  assert.ok(positions.length >= 2, `frames at ${positions}`);
  for (let i = 1; i < positions.length; ++i)
    assert.ok(positions[i] >= positions[i - 1], `the position ran backwards: ${positions}`);
  assert.ok(positions[positions.length - 1] > positions[0], `the position did not rise: ${positions}`);
  assert.ok(positions.every(p => p >= 0 && p <= length), `a position outside the soundtrack: ${positions}`);
}

runTest(async () => {
  const short = copySite(site);
  try {
    execFileSync(path.join(hostBuild, "tools", "wav", "make-test-wav"), ["2", path.join(short, "brimvale-tarnel.wav")]);
    await withPage(short, async (page, address) => {
      const loaded = "window.kyla && kyla.kylaMedia && kyla.kylaMedia.graphs[0] && kyla.kylaMedia.graphs[0].buffer";
      await page.goto(address + "index.html");
      await waitForMessage(page, /Click to start/, 60000);
      await page.waitForFunction(loaded, { timeout: 60000, polling: 100 });
      await page.click("#screen");
      await waitForMessage(page, kEnded, 120000);
      assert.strictEqual(await program(page, "kyla.positionsRead"), undefined, "positions kept outside the test mode");

      await page.goto(address + "index.html?test");
      await waitForMessage(page, /Click to start/, 60000);
      // Loaded and waiting: the soundtrack is decoded, nothing is drawn and no sound runs.
      await page.waitForFunction(loaded, { timeout: 60000, polling: 100 });
      await new Promise(resolve => setTimeout(resolve, 1000));
      assert.deepStrictEqual(await program(page, "kyla.positionsRead"), [], "frames before the click");
      assert.strictEqual(await program(page, "kyla.kylaMedia.graphs[0].running"), false, "sound before the click");

      await page.click("#screen");
      const positions = await watchRun(page, 120000);
      console.log(`2-second soundtrack: frames drawn at ${positions.map(p => p.toFixed(3)).join(", ")} s`);
      assertRising(positions, 2);
      assert.strictEqual(await program(page, "kyla.kylaMedia.graphs[0].context.state"), "running", "no sound after the click");

      // Play again: a new run, which needs no second click to start.
      await page.click("#again");
      await page.waitForFunction("document.getElementById('screen').hidden", { timeout: 10000 });
      const again = await watchRun(page, 120000);
      console.log(`played again: frames drawn at ${again.map(p => p.toFixed(3)).join(", ")} s`);
      assertRising(again, 2);
    });
  } finally {
    fs.rmSync(short, { recursive: true, force: true });
  }

  // Escape ends the full soundtrack's run long before its end.
  await withPage(site, async (page, address) => {
    await page.goto(address + "index.html?test");
    await waitForMessage(page, /Click to start/, 60000);
    await page.click("#screen");
    await page.waitForFunction("(window.kyla.positionsRead || []).some(p => p > 0.5)", { timeout: 120000, polling: 50 });
    await page.keyboard.press("Escape");
    const position = (await watchRun(page, 60000)).pop();
    console.log(`Escape ended the run at ${position.toFixed(3)} s of 60`);
    assert.ok(position < 30, `the run went on to ${position} s`);
  });
});
