// The window drawing layer on WebGL 2 (window-draw/: a program that draws rectangles and text
// through it on a canvas and prints what it queued): the canvas holds exactly the rectangles
// painted in order, each over the whole pixels it spans and clipped at the edges, on the grey it
// was cleared to. The desktop's GL test holds the same layer to immediate-mode rectangles, so
// the page and kyla-edit draw the same pixels.
//
// usage: node window_draw_test.js FOLDER   (the folder with window-draw.html and its program)
"use strict";
const assert = require("assert");
const { withPage, readCanvas, runTest } = require("./browser.js");

const [folder] = process.argv.slice(2);

runTest(async () => {
  await withPage(folder, async (page, address) => {
    await page.goto(address + "window-draw.html");
    await page.waitForFunction("window.drawn !== undefined", { timeout: 60000, polling: 100 });
    assert.strictEqual(await page.evaluate("window.drawn"), "1", "a GL error");
    const rects = await page.evaluate("window.rects");
    const canvas = await readCanvas(page);
    const { width, height } = canvas;
    const expected = new Uint8Array(width * height * 3).fill(128);
    for (const [x, y, w, h, red, green, blue] of rects) {
      for (let row = Math.max(0, y); row < Math.min(height, y + h); ++row)
        for (let column = Math.max(0, x); column < Math.min(width, x + w); ++column)
          expected.set([red, green, blue], (row * width + column) * 3);
    }
    let differing = 0;
    let first = "";
    for (let i = 0; i < width * height; ++i) {
      const drawn = canvas.data.subarray(i * 4, i * 4 + 3);
      const wanted = expected.subarray(i * 3, i * 3 + 3);
      if (drawn.every((value, channel) => value === wanted[channel])) continue;
      if (!differing++) first = `${i % width}, ${Math.floor(i / width)}: drawn ${drawn.join(" ")}, painted ${wanted.join(" ")}`;
    }
    console.log(`${rects.length} rectangles on a ${width}x${height} canvas: ${differing} pixels differ ${first}`);
    assert.strictEqual(differing, 0, first);
  });
});
