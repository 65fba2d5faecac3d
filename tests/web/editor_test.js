// The editor in the page (index.html?edit, reached by the start screen's Edit) in headless
// Chromium: the program beside the code pane is kyla-edit's, with its overlay and strip. An edit
// typed into post.frag that zeroes the green channel is built and drawn, and the page's test frame
// of the edited text is the still that kyla-capture --shaders draws from the same texts written to
// a folder; a lost context is said and, once restored, the
// tinted program draws again; a syntax error typed on the last line, then on the first, is marked
// in the gutter at that line and said on the overlay while the tinted program keeps drawing;
// Revert brings the shipped picture back; a click on the strip seeks there; the strip's marks are
// in the columns where kyla-edit's strip draws them at the canvas's size.
//
// usage: node editor_test.js SITE HOST_BUILD   (HOST_BUILD holds kyla-capture and the soundtrack)
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { PNG } = require("pngjs");
const { withPage, waitForMessage, readPng, readCanvas, compareImages, overlayRows, runTest } = require("./browser.js");

const [site, hostBuild] = process.argv.slice(2);
const kLength = 60;  // the generated soundtrack's seconds

// The canvas as the page shows it (the editor does not keep its drawing buffer for reading).
async function shot(page) {
  return PNG.sync.read(await (await page.$("#canvas")).screenshot());
}

// The largest level of a channel (0 red, 1 green) inside the picture, away from the overlay and the
// strip: the middle third of the canvas.
function largestInMiddle(image, channel) {
  let largest = 0;
  for (let y = Math.floor(image.height / 3); y < Math.floor(image.height * 2 / 3); ++y)
    for (let x = Math.floor(image.width / 3); x < Math.floor(image.width * 2 / 3); ++x)
      largest = Math.max(largest, image.data[(y * image.width + x) * 4 + channel]);
  return largest;
}
const greenInMiddle = image => largestInMiddle(image, 1);

// To 20 s, past the fade in, by the keys of the picture (Home, then Right 5 s at a time).
async function seekTo20(page) {
  await page.focus("#canvas");
  await press(page, "Home");
  for (let i = 0; i < 4; ++i) await press(page, "ArrowRight");
  await page.waitForFunction("Math.abs(kyla.positionsRead[kyla.positionsRead.length - 1] - 21) < 2",
                             { timeout: 60000, polling: 100 });
}

// kyla-capture's still at 30 s, 480x270, drawn from the pane's texts written to a folder
// (--shaders): the same edited source the page builds.
async function capturedFromPane(page) {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kyla-editor-"));
  try {
    const shaders = path.join(scratch, "shaders");
    fs.mkdirSync(shaders);
    const names = await page.evaluate(() => [...document.querySelectorAll("#pane .tab")].map(tab => tab.dataset.name));
    for (const name of names)
      fs.writeFileSync(path.join(shaders, name), await page.evaluate(n => kylaCodePane.text(n), name));
    const file = path.join(scratch, "still.png");
    execFileSync(path.join(hostBuild, "kyla-capture"),
                 ["--shaders", shaders, "--still", "30", file, "--size", "480x270"], { cwd: hostBuild, stdio: "inherit" });
    return readPng(file);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}

// The page's test frame at 30 s, 480x270, drawn with the pane's kept texts, in a second tab.
async function editedStill(page, address) {
  const tab = await page.browser().newPage();
  try {
    await tab.goto(address + "index.html?at=30&size=480x270&edit");
    await tab.waitForFunction("window.kylaFrameReady || window.kylaFrameFailed", { timeout: 300000, polling: 200 });
    assert.strictEqual(await tab.evaluate("window.kylaFrameFailed"), undefined, "the page could not draw the frame");
    return await readCanvas(tab);
  } finally {
    await tab.close();
  }
}

// The columns of the strip's mark lines (orange, 255 166 51): those with a run of mark-coloured
// pixels taller than any letter of a mark's label. The waveform under the lines is 24 rows or
// more.
function markColumns(image) {
  const columns = [];
  for (let x = 0; x < image.width; ++x) {
    let run = 0;
    let longest = 0;
    for (let y = Math.floor(image.height / 2); y < image.height; ++y) {
      const at = (y * image.width + x) * 4;
      const mark = Math.abs(image.data[at] - 255) <= 2 && Math.abs(image.data[at + 1] - 166) <= 2 &&
                   Math.abs(image.data[at + 2] - 51) <= 2;
      run = mark ? run + 1 : 0;
      longest = Math.max(longest, run);
    }
    if (longest >= 24) columns.push(x);
  }
  return columns;
}

const builds = page => page.evaluate("kylaEditor.builds.length");

// Runs a typing action in post.frag and waits for the program's rebuild of it.
async function editAndBuild(page, type) {
  const before = await builds(page);
  await page.click('#pane .tab[data-name="post.frag"]');
  await page.click("#pane .cm-content");
  await type();
  const typed = Date.now();
  await page.waitForFunction(n => kylaEditor.builds.length > n, { timeout: 120000, polling: 20 }, before);
  // The rebuild is reported just before the first frame drawn with it.
  console.log(`from the last key to the rebuilt program's first frame: ${Date.now() - typed} ms`);
  // A frame drawn after the rebuild.
  await new Promise(resolve => setTimeout(resolve, 1500));
  return page.evaluate("kylaEditor.builds[kylaEditor.builds.length - 1]");
}

async function press(page, key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  if (modifier) await page.keyboard.up(modifier);
}

// The pane's error marks: the gutter's markers and the underlined text.
function marks(page) {
  return page.evaluate(() => ({
    gutter: document.querySelectorAll("#pane .cm-lint-marker-error").length,
    underlined: [...document.querySelectorAll("#pane .cm-lintRange-error")].map(mark => mark.textContent),
  }));
}

runTest(async () => {
  await withPage(site, async (page, address) => {
    await page.goto(address + "index.html?scale=1/8&test");
    await waitForMessage(page, /Click to start/, 60000);
    await Promise.all([page.waitForNavigation(), page.click("#edit-choice")]);
    assert.deepStrictEqual(await page.evaluate("[...new URLSearchParams(location.search).keys()]"),
                           ["scale", "test", "edit"], "Edit keeps the address's parameters");
    await page.waitForFunction("window.kylaCodePane", { timeout: 60000, polling: 100 });
    await waitForMessage(page, /Click to start/, 60000);
    await page.click("#screen");
    await page.waitForFunction("(window.kyla.positionsRead || []).length >= 3", { timeout: 120000, polling: 100 });
    const canvas = await page.evaluate(() => {
      const element = document.getElementById("canvas");
      return { width: element.width, height: element.height, shown: element.clientWidth * devicePixelRatio };
    });
    assert.strictEqual(canvas.width, canvas.shown, "the canvas is not at the page's resolution");
    await seekTo20(page);
    const shipped = await shot(page);
    const shippedRows = overlayRows(shipped);
    assert.ok(greenInMiddle(shipped) > 20, "the shipped picture has no green");
    assert.ok(shippedRows > 0, "no overlay");

    // The tint, typed above main's closing brace (the file's last line but for its line end).
    let build = await editAndBuild(page, async () => {
      await press(page, "End", "Control");
      await press(page, "ArrowUp");
      await press(page, "Home");
      await page.keyboard.type("i.g = 0.0;\n");
    });
    assert.deepStrictEqual(build, { name: "post.frag", error: "" });
    const tinted = await shot(page);
    assert.strictEqual(greenInMiddle(tinted), 0, "the tinted program does not draw");
    // The space typed into the pane did not pause the picture: keys reach it only with the focus.
    // Looked at straight away, before the stills below let the soundtrack run to its end.
    const playing = await page.evaluate("kyla.positionsRead.length");
    await page.waitForFunction(n => kyla.positionsRead[kyla.positionsRead.length - 1] > kyla.positionsRead[n - 1] + 0.2,
                               { timeout: 60000, polling: 100 }, playing);
    const edited = await editedStill(page, address);
    assert.strictEqual(greenInMiddle(edited), 0, "the page's test frame is not drawn with the edited text");
    const { differing, largest, pixels } = compareImages(edited, await capturedFromPane(page));
    console.log(`the edited still: ${differing} of ${pixels} pixels differ from the capture's, by at most ${largest}`);
    assert.ok(largest <= 1 && differing <= pixels * 0.001, "the edited still is not the capture's of the same text");

    // A lost context (as when a shader hangs the GPU) is said, and once restored the last good
    // program, the tinted one, draws again.
    await page.evaluate(() => {
      const lose = document.getElementById("canvas").getContext("webgl2").getExtension("WEBGL_lose_context");
      lose.loseContext();
      setTimeout(() => lose.restoreContext(), 500);
    });
    await page.waitForFunction("/WebGL context away/.test(window.kylaNotice)", { timeout: 10000, polling: 50 });
    await page.waitForFunction("/restored/.test(window.kylaNotice)", { timeout: 60000, polling: 100 });
    await seekTo20(page);
    const restored = await shot(page);
    assert.ok(greenInMiddle(restored) === 0 && largestInMiddle(restored, 0) > 20,
              "no tinted picture after the restore");

    // Errors on the last line and on the first, in the numbering of the text as typed.
    const lines = (await page.evaluate(() => kylaCodePane.text("post.frag"))).split("\n").length;
    build = await editAndBuild(page, async () => {
      await press(page, "End", "Control");
      await page.keyboard.type("oops");
    });
    assert.match(build.error, new RegExp(`post\\.frag:${lines}:`), `the last line's error: ${build.error}`);
    assert.deepStrictEqual(await marks(page), { gutter: 1, underlined: ["oops"] });
    await seekTo20(page);
    const failed = await shot(page);
    assert.ok(greenInMiddle(failed) === 0 && largestInMiddle(failed, 0) > 20, "the last good program stopped drawing");
    assert.ok(overlayRows(failed) > shippedRows, "the overlay does not show the error");

    build = await editAndBuild(page, async () => {
      await press(page, "Home", "Control");
      await press(page, "End");
      await page.keyboard.type(" es");
    });
    assert.match(build.error, /post\.frag:1:/, `the first line's error: ${build.error}`);
    // A desktop version the browser does not take: every line after it fails too, the first is marked first.
    assert.strictEqual((await marks(page)).underlined[0], "#version 430 es");

    build = await editAndBuild(page, () => page.click("#pane .revert"));
    assert.deepStrictEqual(build, { name: "post.frag", error: "" });
    assert.deepStrictEqual(await marks(page), { gutter: 0, underlined: [] });
    await seekTo20(page);
    assert.ok(greenInMiddle(await shot(page)) > 20, "Revert did not bring the shipped program back");

    // Paused, a click at three quarters of the strip's width seeks to three quarters of the length.
    await page.focus("#canvas");
    await press(page, "Space");
    const box = await (await page.$("#canvas")).boundingBox();
    await page.mouse.click(box.x + box.width * 0.75, box.y + box.height - 8);
    await page.waitForFunction(
      at => Math.abs(kyla.positionsRead[kyla.positionsRead.length - 1] - at) < 0.5, { timeout: 60000, polling: 100 },
      kLength * 0.75);

    // The strip's mark lines, in the columns where kyla-edit's strip draws them at this size.
    await new Promise(resolve => setTimeout(resolve, 1500));
    const strip = await shot(page);
    const expected = execFileSync(path.join(hostBuild, "tests", "system", "timeline-marks"),
                                  [`${strip.width}x${strip.height}`, String(kLength)], { encoding: "utf8" })
                       .trim().split(/\s+/).map(Number);
    console.log(`the strip's mark lines at ${strip.width}x${strip.height}: columns ${markColumns(strip).join(" ")}`);
    assert.deepStrictEqual(markColumns(strip), expected, "the strip's marks are not in kyla-edit's columns");
    await press(page, "Escape");
  });
});
