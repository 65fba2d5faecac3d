// What the browser tests share besides the headless browser (tools/web/headless.js): what the
// page shows, PNG images read from the canvas and from files, and a scratch copy of the page.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { PNG } = require("pngjs");
const { withPage, waitForMessage } = require("../../tools/web/headless.js");

// What the page shows over the canvas, or "" when it shows nothing.
function pageMessage(page) {
  return page.evaluate(() => {
    const screen = document.getElementById("screen");
    return screen.hidden ? "" : screen.innerText.trim();
  });
}

function readPng(file) {
  return PNG.sync.read(fs.readFileSync(file));
}

// The canvas's drawing buffer as the page holds it (it keeps it in test frames).
async function readCanvas(page) {
  const url = await page.evaluate(() => document.getElementById("canvas").toDataURL("image/png"));
  return PNG.sync.read(Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
}

// How two images of one size differ in their colour channels: the pixels that differ in any of
// them, and the largest difference of one channel, in levels of 255.
function compareImages(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`images of different sizes: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let differing = 0;
  let largest = 0;
  for (let at = 0; at < a.data.length; at += 4) {
    let difference = 0;
    for (let channel = 0; channel < 3; ++channel)
      difference = Math.max(difference, Math.abs(a.data[at + channel] - b.data[at + channel]));
    if (difference > 0) ++differing;
    largest = Math.max(largest, difference);
  }
  return { differing, largest, pixels: a.width * a.height };
}

// The rows of the overlay's text (its yellow, 255 255 153) in the canvas's top left quarter.
function overlayRows(image) {
  let rows = 0;
  for (let y = 0; y < image.height / 2; ++y) {
    for (let x = 0; x < image.width / 2; ++x) {
      const at = (y * image.width + x) * 4;
      if (image.data[at] > 240 && image.data[at + 1] > 240 && image.data[at + 2] > 130 && image.data[at + 2] < 180) {
        rows = y + 1;
        break;
      }
    }
  }
  return rows;
}

// A copy of the page's folder in a scratch folder, to change what it serves (a soundtrack).
function copySite(site) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "kyla-site-"));
  for (const name of ["index.html", "kyla.js", "kyla.wasm"]) fs.copyFileSync(path.join(site, name), path.join(copy, name));
  return copy;
}

// Runs main(), reporting a failure as the test's failure.
function runTest(main) {
  main().then(
    () => process.exit(0),
    error => {
      console.error(error && error.stack ? error.stack : String(error));
      process.exit(1);
    });
}

module.exports = {
  withPage, pageMessage, waitForMessage, readPng, readCanvas, compareImages, overlayRows, copySite, runTest,
};
