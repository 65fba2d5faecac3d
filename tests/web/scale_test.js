// The page's render scale in headless Chromium: ?scale=1/8 plays at 240x135 with rising positions,
// its indicator names the scale, the frame's size and a frame rate, and ] goes to 320x180; the
// canvas stays at the page's resolution, the frame scaled into it; a bad scale or size is said on
// the page instead of drawing anything.
//
// usage: node scale_test.js SITE HOST_BUILD
"use strict";
const assert = require("assert");
const { withPage, waitForMessage, runTest } = require("./browser.js");

const [site] = process.argv.slice(2);

// The canvas's size, and the size it is shown at in device pixels.
function canvasSizes(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    return { backing: `${canvas.width}x${canvas.height}`,
             shown: `${Math.round(canvas.clientWidth * devicePixelRatio)}x${Math.round(canvas.clientHeight * devicePixelRatio)}` };
  });
}

runTest(async () => {
  await withPage(site, async (page, address) => {
    await page.goto(address + "index.html?scale=1/8&test");
    await waitForMessage(page, /Click to start/, 60000);
    await page.click("#screen");
    await page.waitForFunction("(window.kyla.positionsRead || []).length >= 4 && window.kylaScale",
                               { timeout: 120000, polling: 100 });
    const positions = await page.evaluate("kyla.positionsRead.slice()");
    console.log(`at 1/8: frames drawn at ${positions.map(p => p.toFixed(3)).join(", ")} s; ` +
                `indicator: ${await page.evaluate("window.kylaScale")}`);
    for (let i = 1; i < positions.length; ++i) assert.ok(positions[i] >= positions[i - 1], `backwards: ${positions}`);
    assert.ok(positions[positions.length - 1] > positions[0], `the position did not rise: ${positions}`);
    const sizes = await canvasSizes(page);
    assert.strictEqual(sizes.backing, sizes.shown, "the canvas is not at the page's resolution");
    assert.match(await page.evaluate("window.kylaScale"), /^1\/8 {2}240x135 {2}[0-9.]+ fps$/);

    await page.keyboard.press("BracketRight");
    await page.waitForFunction("/^1\\/6 {2}320x180 /.test(window.kylaScale)", { timeout: 60000, polling: 100 });
    assert.deepStrictEqual(await canvasSizes(page), sizes);
    await page.keyboard.press("Escape");
  });

  const bad = [
    ["index.html?scale=1/5", /scale=1\/5 is not one of 1, 1\/2, 1\/3, 1\/4, 1\/6, 1\/8, auto/],
    ["index.html?scale=0", /scale=0 is not one of/],
    ["index.html?at=30&size=480x271", /size=480x271 is not a 16:9 size/],
    ["index.html?at=30&size=x", /size=x is not a 16:9 size/],
  ];
  for (const [query, said] of bad) {
    await withPage(site, async (page, address) => {
      await page.goto(address + query);
      await page.waitForFunction("!document.getElementById('details').hidden", { timeout: 60000, polling: 100 });
      const details = await page.evaluate("document.getElementById('details').textContent");
      console.log(`${query}: ${details}`);
      assert.match(details, said);
      assert.strictEqual(await page.evaluate("window.kylaFrameReady"), undefined, `${query} drew a frame`);
    });
  }
});
