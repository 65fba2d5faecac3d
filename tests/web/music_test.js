// The music in the page's shaders: the example that follows the music (examples/spectrum), put into
// the page as the code pane's kept texts, draws the test frame index.html?at=SECONDS&size=WxH&edit
// that `kyla-capture --shaders examples/spectrum --still SECONDS --size WxH` writes, so the page's
// sound textures hold the desktop's bytes at that time. Without the music file, and with one that
// is cut short, the page says why in one line, draws the frame all the same, and the frame is
// another (the textures silent); the demo says it in the page's notice line and plays on. A lost
// WebGL context leaves the textures working. Prints how many pixels differ and by how much.
//
// usage: node music_test.js SITE HOST_BUILD   (HOST_BUILD holds kyla-capture and the soundtrack)
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { PNG } = require("pngjs");
const { withPage, readPng, readCanvas, compareImages, runTest } = require("./browser.js");
const { clickToStart } = require("../../tools/web/headless.js");

const [site, hostBuild] = process.argv.slice(2);
const example = path.join(__dirname, "..", "..", "examples", "spectrum");
const kMusicFile = "brimvale-tarnel.music";
const times = ["12.5", "41.3"];
const kSize = "480x270";
// The same driver on both sides, as for the demo's frames.
const kLargestDifference = 1;
const kDifferingShare = 0.001;

// The page's test frame of the example at a time, with the lines its program wrote to the console.
// Puts the example into the page about to open as the code pane's kept texts.
async function keepExample(page) {
  const texts = Object.fromEntries(["fragment.frag", "gather.frag", "post.frag"].map(
      name => [name, fs.readFileSync(path.join(example, name), "utf8")]));
  await page.evaluateOnNewDocument(kept => {
    for (const [name, text] of Object.entries(kept)) localStorage.setItem("kyla-shader:" + name, text);
  }, texts);
}

// The pixels of the example's spectrum bars (blue) in a screenshot of the editor's canvas, above
// its strip (whose waveform is a lighter blue).
function spectrumPixels(image) {
  let count = 0;
  for (let y = 0; y < image.height * 0.8; ++y)
    for (let x = 0; x < image.width; ++x) {
      const at = (y * image.width + x) * 4;
      if (image.data[at + 2] > 150 && image.data[at] < 120 && image.data[at + 1] < 160) ++count;
    }
  return count;
}

async function pageFrame(folder, at) {
  return withPage(folder, async (page, address) => {
    const lines = [];
    page.on("console", message => lines.push(message.text()));
    await keepExample(page);
    await page.goto(address + `index.html?at=${at}&size=${kSize}&edit`);
    await page.waitForFunction("window.kylaFrameReady || window.kylaFrameFailed", { timeout: 300000, polling: 200 });
    assert.strictEqual(await page.evaluate("window.kylaFrameFailed"), undefined, "the page could not draw the frame");
    assert.deepStrictEqual(page.dialogs, [], "a shader did not build in WebGL 2");
    const load = await page.evaluate("window.kyla.musicLoad");
    if (load)
      console.log(`the music file, ${load.bytes} bytes: fetched with the soundtrack in ${load.fetchMs.toFixed(0)} ms, ` +
                  `read in ${load.readMs.toFixed(0)} ms`);
    return { frame: await readCanvas(page), lines };
  });
}

runTest(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kyla-music-"));
  try {
    assert.ok(fs.existsSync(path.join(site, kMusicFile)), `the page's folder has no ${kMusicFile}`);
    const stills = {};
    for (const at of times) {
      stills[at] = path.join(scratch, `still-${at}.png`);
      execFileSync(path.join(hostBuild, "kyla-capture"),
                   ["--shaders", example, "--still", at, stills[at], "--size", kSize], { cwd: hostBuild, stdio: "inherit" });
      const { frame, lines } = await pageFrame(site, at);
      assert.ok(!lines.some(line => /no music/.test(line)), "the page found no music");
      const { differing, largest, pixels } = compareImages(frame, readPng(stills[at]));
      console.log(`the example at ${at} s, ${kSize}: ${differing} of ${pixels} pixels differ, ` +
                  `the largest difference is ${largest} levels of 255`);
      assert.ok(largest <= kLargestDifference, `a pixel differs by ${largest} levels`);
      assert.ok(differing <= pixels * kDifferingShare, `${differing} pixels differ`);
    }

    // A copy of the page without its music file, then with one cut short.
    const folder = path.join(scratch, "site");
    fs.cpSync(site, folder, { recursive: true });
    const music = path.join(folder, kMusicFile);
    const cases = [
      { what: "no music file", change: () => fs.rmSync(music), reason: /cannot fetch 'brimvale-tarnel.music' \(404\)/ },
      { what: "a music file cut short",
        change: () => fs.writeFileSync(music, fs.readFileSync(path.join(site, kMusicFile)).subarray(0, 100000)),
        reason: /100000 bytes, not the \d+ rows/ },
    ];
    for (const { what, change, reason } of cases) {
      change();
      const { frame, lines } = await pageFrame(folder, times[0]);
      const said = lines.filter(line => /no music for the shaders/.test(line));
      assert.strictEqual(said.length, 1, `${what}: the page does not say it once: ${lines.join("\n")}`);
      assert.match(said[0], reason, what);
      const { differing, pixels } = compareImages(frame, readPng(stills[times[0]]));
      console.log(`${what}: ${said[0]}; ${differing} of ${pixels} pixels differ from the frame with music`);
      assert.ok(differing > pixels / 100, `${what}: the frame is the one with music`);
    }
    // The demo, at its smallest scale, says it in the page's notice line and plays on.
    await withPage(folder, async (page, address) => {
      await page.goto(address + "index.html?scale=1/8&test");
      await clickToStart(page);
      await page.waitForFunction("/^No music for the shaders: it holds 100000 bytes/.test(window.kylaNotice)",
                                 { timeout: 60000, polling: 100 });
      await page.waitForFunction("window.kyla.positionsRead.length > 10", { timeout: 60000, polling: 100 });
      console.log(`the demo's notice: ${await page.evaluate("window.kylaNotice")}`);
    });
    // A lost WebGL context takes the sound textures with it; once it is back they are made anew
    // and the paused editor's picture has its spectrum again.
    await withPage(site, async (page, address) => {
      await keepExample(page);
      await page.goto(address + "index.html?edit&scale=1/8&test");
      await clickToStart(page);
      await page.waitForFunction("window.kyla.positionsRead.length >= 40", { timeout: 120000, polling: 100 });
      await page.focus("#canvas");
      await page.keyboard.press("Space");
      const canvas = await page.$("#canvas");
      await new Promise(resolve => setTimeout(resolve, 1000));
      const before = spectrumPixels(PNG.sync.read(await canvas.screenshot()));
      await page.evaluate(() => {
        const lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
        lose.loseContext();
        setTimeout(() => lose.restoreContext(), 500);
      });
      await page.waitForFunction("/restored/.test(window.kylaNotice)", { timeout: 60000, polling: 100 });
      await new Promise(resolve => setTimeout(resolve, 2000));
      const after = spectrumPixels(PNG.sync.read(await canvas.screenshot()));
      console.log(`the paused example's spectrum: ${before} pixels, ${after} after a lost context came back`);
      assert.ok(before > 500, "the example shows no spectrum");
      assert.ok(after > before / 2, "the spectrum is gone after the context came back");
    });
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
