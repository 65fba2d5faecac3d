// The MP4 that kyla-capture writes, as a real player shows it: headless Chromium's <video> decodes
// the first frame of a short capture, drawn to a canvas, and it matches the PNG of the same frame
// (kyla-capture --still) within PSNR 47 dB, with the mean within half a level. A conversion with
// the wrong matrix or range, or an untagged stream that the player guesses at, is a level off
// over the whole picture and fails both bounds. Prints the PSNR, the mean difference and the
// share of pixels off by more than 2 levels.
//
// usage: node video_test.js SITE HOST_BUILD   (HOST_BUILD holds kyla-capture and the soundtrack;
// SITE is not used: the test serves a page of its own)
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { withPage, readPng, runTest } = require("./browser.js");

const [, hostBuild] = process.argv.slice(2);
const kLeastPsnr = 47;
const kLargestMeanDifference = 0.5;

// Seeks the page's video to its start and draws the frame to a canvas; its RGBA bytes. Waiting for
// `seeked` and a moment more: requestVideoFrameCallback ends the page in headless Chromium here.
function firstVideoFrame(page) {
  return page.evaluate(async () => {
    const video = document.getElementById("video");
    await new Promise((resolve, reject) => {
      video.onloadeddata = resolve;
      video.onerror = () => reject(new Error(`the video does not play: ${video.error && video.error.message}`));
      video.src = "video.mp4";
    });
    await new Promise(resolve => {
      video.onseeked = resolve;
      video.currentTime = 0;
    });
    await new Promise(resolve => setTimeout(resolve, 500));
    const canvas = document.getElementById("canvas");
    canvas.width = video.videoWidth;
    canvas.height = video.videoHeight;
    const context = canvas.getContext("2d");
    context.drawImage(video, 0, 0);
    return { width: canvas.width, height: canvas.height,
             data: Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data) };
  });
}

runTest(async () => {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "kyla-video-"));
  try {
    const capture = (...args) =>
      execFileSync(path.join(hostBuild, "kyla-capture"), args, { cwd: hostBuild, stdio: "inherit" });
    // The same frame time, 30 s, without warm-up: the still at 60 fps and the video's first frame at 10.
    capture("--still", "30", path.join(scratch, "still.png"), "--warmup", "0");
    capture("--mp4", path.join(scratch, "video.mp4"), "--from", "30", "--to", "30.1", "--fps", "10", "--warmup", "0");
    fs.writeFileSync(path.join(scratch, "index.html"),
                     "<!doctype html><link rel=icon href=\"data:,\"><video id=video muted preload=auto></video>" +
                     "<canvas id=canvas></canvas>");
    const frame = await withPage(scratch, async (page, address) => {
      await page.goto(address + "index.html");
      return firstVideoFrame(page);
    });
    const still = readPng(path.join(scratch, "still.png"));
    assert.deepStrictEqual([frame.width, frame.height], [still.width, still.height]);
    let squares = 0;
    let sum = 0;
    let offByMoreThan2 = 0;
    for (let at = 0; at < still.data.length; at += 4) {
      let largest = 0;
      for (let channel = 0; channel < 3; ++channel) {
        const difference = frame.data[at + channel] - still.data[at + channel];
        squares += difference * difference;
        sum += difference;
        largest = Math.max(largest, Math.abs(difference));
      }
      if (largest > 2) ++offByMoreThan2;
    }
    const values = still.width * still.height * 3;
    const psnr = 10 * Math.log10(255 * 255 / (squares / values));
    const mean = sum / values;
    console.log(`the video's first frame in Chromium against the PNG: PSNR ${psnr.toFixed(2)} dB, mean difference ` +
                `${mean.toFixed(3)} levels, ${(100 * offByMoreThan2 / (values / 3)).toFixed(2)} % of pixels off by more than 2`);
    assert.ok(psnr >= kLeastPsnr, `PSNR ${psnr.toFixed(2)} dB, below ${kLeastPsnr}`);
    assert.ok(Math.abs(mean) <= kLargestMeanDifference, `the picture is ${mean.toFixed(3)} levels off on average`);
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
});
