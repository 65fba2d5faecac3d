// A browser with no sound output, as Firefox is on a machine without a sound server: the page's
// AudioContext never starts (resume() never settles, its state stays "suspended" and its clock at
// 0). Headless Chromium always has an output, so the page's AudioContext is replaced, before the
// page loads, by one that stays stuck until the test lets it go.
//   1. After the click the page says in one line that it plays silently, the frames' positions
//      rise on the page's clock, and the 2-second soundtrack ends the run, no sooner than 2 s
//      after the click.
//   2. A context that starts late brings the sound in: the line is withdrawn, a source plays, and
//      the positions go on rising to the end.
//   3. In the editor (?edit) the line is below kyla-edit's overlay, so that both read.
//
// usage: node no_sound_output_test.js SITE HOST_BUILD   (HOST_BUILD holds make-test-wav)
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { PNG } = require("pngjs");
const { withPage, waitForMessage, overlayRows, copySite, runTest } = require("./browser.js");

const [site, hostBuild] = process.argv.slice(2);
const kSilently = "no audio output found; playing the soundtrack silently in real time";

// Runs in the page before its scripts. window.letSoundStart() ends the hold.
function stuckAudioContext() {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...options) {
      super(...options);
      this.stuck = true;
      window.letSoundStart = () => {
        this.stuck = false;
        super.resume().then(() => this.onstatechange && this.onstatechange());
      };
    }
    get state() { return this.stuck ? "suspended" : super.state; }
    get currentTime() { return this.stuck ? 0 : super.currentTime; }
    getOutputTimestamp() { return this.stuck ? { contextTime: 0, performanceTime: 0 } : super.getOutputTimestamp(); }
    resume() { return this.stuck ? new Promise(() => {}) : super.resume(); }
  };
}

function assertRising(positions) {
  assert.ok(positions.length >= 2, `frames at ${positions}`);
  for (let i = 1; i < positions.length; ++i)
    assert.ok(positions[i] >= positions[i - 1], `the position ran backwards: ${positions}`);
  assert.ok(positions[positions.length - 1] > 1.9, `the run ended at ${positions[positions.length - 1]} s of 2`);
}

async function startRun(page, address, query = "?test") {
  await page.evaluateOnNewDocument(stuckAudioContext);
  await page.goto(address + "index.html" + query);
  await waitForMessage(page, /Click to start/, 60000);
  await page.waitForFunction("window.kyla && kyla.kylaMedia && kyla.kylaMedia.graphs[0] && kyla.kylaMedia.graphs[0].buffer",
                             { timeout: 60000, polling: 100 });
  await page.click("#screen");
  return Date.now();
}

function waitForNotice(page, text) {
  return page.waitForFunction(
    expected => window.kylaNotice === expected && document.getElementById("notice").hidden === (expected === ""),
    { timeout: 30000, polling: 20 }, text);
}

runTest(async () => {
  const short = copySite(site);
  try {
    execFileSync(path.join(hostBuild, "tools", "wav", "make-test-wav"), ["2", path.join(short, "brimvale-tarnel.wav")]);

    // 1. Silently, in real time.
    await withPage(short, async (page, address) => {
      const clickedAt = await startRun(page, address);
      await waitForNotice(page, kSilently);
      await waitForMessage(page, /The demo has ended/, 120000);
      const seconds = (Date.now() - clickedAt) / 1000;
      const positions = await page.evaluate("kyla.positionsRead");
      console.log(`silently: ended ${seconds.toFixed(2)} s after the click, frames at ` +
                  positions.map(p => p.toFixed(3)).join(", "));
      assertRising(positions);
      assert.ok(seconds >= 2, `a 2-second soundtrack ended ${seconds} s after the click`);
      assert.strictEqual(await page.evaluate("window.kylaNotice"), "", "the line outlived the run");
    });

    // 2. The output comes late.
    await withPage(short, async (page, address) => {
      await startRun(page, address);
      await waitForNotice(page, kSilently);
      const before = await page.evaluate("kyla.positionsRead.length");
      await page.evaluate("window.letSoundStart()");
      await waitForNotice(page, "");
      assert.ok(await page.evaluate("kyla.kylaMedia.graphs[0].source !== null"), "no sound after the context started");
      await waitForMessage(page, /The demo has ended/, 120000);
      const positions = await page.evaluate("kyla.positionsRead");
      console.log(`late output: ${before} frames silently, ${positions.length - before} after`);
      assertRising(positions);
    });

    // 3. Below the editor's overlay: the overlay's text rows, read with the line hidden, end above it.
    await withPage(short, async (page, address) => {
      await startRun(page, address, "?edit&test");
      await waitForNotice(page, kSilently);
      await page.waitForFunction("kyla.positionsRead.length >= 3", { timeout: 60000, polling: 100 });
      const top = await page.evaluate(() => {
        const notice = document.getElementById("notice");
        notice.style.visibility = "hidden";
        return notice.getBoundingClientRect().top * devicePixelRatio;
      });
      const rows = overlayRows(PNG.sync.read(await (await page.$("#canvas")).screenshot()));
      console.log(`editor: the overlay's text ends at row ${rows}, the line starts at ${top.toFixed(1)}`);
      assert.ok(rows > 0, "no overlay");
      assert.ok(top >= rows, "the line covers the overlay");
    });
  } finally {
    fs.rmSync(short, { recursive: true, force: true });
  }
});
