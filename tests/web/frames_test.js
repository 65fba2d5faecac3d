// The page's test frames against the capture tool's: index.html?at=SECONDS&warmup=N in headless
// Chromium (WebGL 2 through ANGLE on llvmpipe) and kyla-capture --still SECONDS --warmup N on the
// same driver draw the same frame, at two times the shader tests do not use, one of them with the
// default warm-up, and at a size of the render scale's ladder (size=480x270, --size 480x270). All three programs, converted for WebGL 2, must build: a compile failure
// shows a dialog box. Prints how many pixels differ and by how much.
//
// With firefox as its third argument it runs the 480x270 frame in Firefox ESR instead, whose
// WebGL 2 runs on Mesa without ANGLE, in a window on the X display of DISPLAY (see headless.js).
//
// usage: node frames_test.js SITE HOST_BUILD [firefox]   (HOST_BUILD holds kyla-capture and the soundtrack)
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { withPage, readPng, readCanvas, compareImages, runTest } = require("./browser.js");

const [site, hostBuild, browser = "chromium"] = process.argv.slice(2);
const smallFrame = { at: "30", size: "480x270" };
const cases = browser === "firefox" ? [smallFrame] : [{ at: "23.45" }, { at: "47.2", warmup: "2" }, smallFrame];
// The same driver on both sides: a pixel may round differently at most by a level, and rarely.
const kLargestDifference = 1;
const kDifferingShare = 0.001;

runTest(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kyla-frames-"));
  try {
    for (const { at, warmup, size } of cases) {
      const still = path.join(scratch, `still-${at}.png`);
      const warmupOption = warmup === undefined ? [] : ["--warmup", warmup];
      const sizeOption = size === undefined ? [] : ["--size", size];
      execFileSync(path.join(hostBuild, "kyla-capture"), ["--still", at, still, ...warmupOption, ...sizeOption],
                   { cwd: hostBuild, stdio: "inherit" });
      const query = `?at=${at}` + (warmup === undefined ? "" : `&warmup=${warmup}`) +
                    (size === undefined ? "" : `&size=${size}`);
      const frame = await withPage(site, async (page, address) => {
        await page.goto(address + "index.html" + query);
        await page.waitForFunction("window.kylaFrameReady || window.kylaFrameFailed", { timeout: 300000, polling: 200 });
        assert.strictEqual(await page.evaluate("window.kylaFrameFailed"), undefined, "the page could not draw the frame");
        assert.deepStrictEqual(page.dialogs, [], "a shader did not build in WebGL 2");
        return readCanvas(page);
      }, { browser });
      const { differing, largest, pixels } = compareImages(frame, readPng(still));
      console.log(`${browser}, at ${at} s, warm-up ${warmup ?? "default"}, ${size ?? "1920x1080"}: ${differing} of ${pixels} pixels differ, ` +
                  `the largest difference is ${largest} levels of 255`);
      assert.ok(largest <= kLargestDifference, `a pixel differs by ${largest} levels`);
      assert.ok(differing <= pixels * kDifferingShare, `${differing} pixels differ`);
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
