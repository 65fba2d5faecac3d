#!/usr/bin/env node
// web-bench: the web page against the native pipeline on this machine, in one run. Prints figures
// with the machine and drivers they came from; asserts nothing.
//   frames  milliseconds per 1920x1080 frame: the page's test frame (index.html?at=S&warmup=N) in
//           headless Chromium, WebGL 2 through ANGLE on Mesa, and kyla-capture --still S --warmup N
//           on the same Mesa, each after N1 and after N2 warm-up frames; the difference of the two
//           runs' times over the N2 - N1 frames between them leaves out start-up and read-back
//   scale   frames per second of the playing page (index.html?scale=S) at each step of the render
//           scale, counted from the positions its frames were read at over the last SECONDS
//   clock   the soundtrack position as the page's media backend gives it, polled every millisecond
//           while the demo plays: its steps, the polls at which it moved or ran backwards, its rate
//           against the page's clock and how far it is from the audio output's own report of what
//           is heard; beside it, the steps of AudioContext.currentTime
//
// usage: NODE_PATH=build-web-cmake/tests/web/node_modules tools/web/web-bench.js
//          [--site build-web] [--host-build build] [--at 30] [--frames 8] [--seconds 5]
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { withPage, clickToStart } = require("./headless.js");

const root = path.resolve(__dirname, "../..");
const settings = { site: path.join(root, "build-web"), hostBuild: path.join(root, "build"), at: "30", frames: 8, seconds: 5 };
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) {
  const name = args[i].replace(/^--/, "").replace(/-(\w)/g, (_, c) => c.toUpperCase());
  if (!(name in settings) || args[i + 1] === undefined) {
    console.error("usage: web-bench.js [--site DIR] [--host-build DIR] [--at SECONDS] [--frames N] [--seconds S]");
    process.exit(2);
  }
  settings[name] = typeof settings[name] === "number" ? Number(args[i + 1]) : args[i + 1];
}
const kFewerWarmup = 2;
const moreWarmup = kFewerWarmup + settings.frames;

// The ladder's steps as ?scale= names them, from render_scale.h's table of divisors.
function scaleLadder() {
  const header = fs.readFileSync(path.join(root, "src/render_scale.h"), "utf8");
  const table = header.match(/kScaleDivisors\[\] = \{([^}]*)\}/);
  if (!table) throw new Error("web-bench: no kScaleDivisors in src/render_scale.h");
  return table[1].split(",").map(Number).map(divisor => (divisor === 1 ? "1" : `1/${divisor}`));
}

function seconds(start) { return Number(process.hrtime.bigint() - start) / 1e9; }

async function pageStill(warmup) {
  return withPage(settings.site, async (page, address) => {
    const start = process.hrtime.bigint();
    await page.goto(`${address}index.html?at=${settings.at}&warmup=${warmup}`);
    await page.waitForFunction("window.kylaFrameReady || window.kylaFrameFailed", { timeout: 600000, polling: 50 });
    // Reading the canvas waits for the last frame to be drawn.
    await page.evaluate(() => document.getElementById("canvas").toDataURL().length);
    const time = seconds(start);
    const renderer = await page.evaluate(() => {
      const gl = document.createElement("canvas").getContext("webgl2");
      const info = gl.getExtension("WEBGL_debug_renderer_info");
      return `${gl.getParameter(gl.VERSION)}, ${info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : "renderer hidden"}`;
    });
    return { time, renderer, browser: await page.browser().version() };
  });
}

function nativeStill(warmup) {
  const start = process.hrtime.bigint();
  const run = spawnSync(path.join(settings.hostBuild, "kyla-capture"),
    ["--still", settings.at, path.join(os.tmpdir(), "web-bench-still.png"), "--warmup", String(warmup)],
    { cwd: settings.hostBuild, encoding: "utf8", env: { ...process.env, MESA_SHADER_CACHE_DISABLE: "true" } });
  const time = seconds(start);
  if (run.status !== 0) throw new Error(`kyla-capture failed: ${run.stderr || run.error}`);
  const driver = / on (.*)$/m.exec(run.stderr);
  return { time, renderer: driver ? driver[1] : "?" };
}

// The playing page's frame rate at a scale, over settings.seconds after its first two frames.
async function pageScale(scale) {
  return withPage(settings.site, async (page, address) => {
    await page.goto(`${address}index.html?scale=${scale}&test`);
    await clickToStart(page);
    const drawn = "(window.kyla.positionsRead || []).length";
    await page.waitForFunction(`${drawn} >= 3`, { timeout: 120000, polling: 20 });
    const before = await page.evaluate(`[${drawn}, performance.now()]`);
    await new Promise(resolve => setTimeout(resolve, settings.seconds * 1000));
    const after = await page.evaluate(`[${drawn}, performance.now()]`);
    return ((after[0] - before[0]) * 1000) / (after[1] - before[1]);
  });
}

function stats(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return { min: sorted[0], median: sorted[Math.floor(sorted.length / 2)], max: sorted[sorted.length - 1] };
}

// Steps of a clock sampled at polls [page ms, value in s]: the changes, the polls that moved it
// and ran it backwards, and its rate against the page's clock.
function clockFigures(polls, index) {
  const steps = [];
  let backwards = 0;
  for (let i = 1; i < polls.length; ++i) {
    const step = polls[i][index] - polls[i - 1][index];
    if (step > 0) steps.push(step * 1000);
    if (step < 0) ++backwards;
  }
  const first = polls[0];
  const last = polls[polls.length - 1];
  const rate = (last[index] - first[index]) / ((last[0] - first[0]) / 1000);
  return { steps: stats(steps), moved: steps.length, polls: polls.length - 1, backwards, rate };
}

async function clock() {
  return withPage(settings.site, async (page, address) => {
    await page.goto(address + "index.html");
    await clickToStart(page);
    await page.waitForFunction("window.kyla.kylaMedia && kyla.kylaMedia.graphs[0] && kyla.kylaMedia.graphs[0].running",
                               { timeout: 60000, polling: 20 });
    await new Promise(resolve => setTimeout(resolve, 500));
    // A busy loop: the page does nothing else meanwhile, so every poll lands on its millisecond.
    return page.evaluate(duration => {
      const media = window.kyla.kylaMedia;
      const graph = media.graphs[0];
      const polls = [];
      const end = performance.now() + duration * 1000;
      for (let now = performance.now(), next = now; now < end; now = performance.now()) {
        if (now < next) continue;
        const heard = graph.offset + media.heardTime(graph.context) - graph.startedAt;
        polls.push([now, media.position(graph), graph.context.currentTime, heard]);
        next = now + 1;  // a poll that came late is not made up for by polls at the same moment
      }
      return { polls, sampleRate: graph.context.sampleRate, outputLatency: graph.context.outputLatency };
    }, settings.seconds);
  });
}

function ms(value) { return value.toFixed(2); }

(async () => {
  console.log(`machine: ${os.cpus()[0].model}, ${os.cpus().length} hardware threads, ${os.type()} ${os.release()}`);
  console.log(`frames: at ${settings.at} s, ${kFewerWarmup} and ${moreWarmup} warm-up frames`);
  const web = [await pageStill(kFewerWarmup), await pageStill(moreWarmup)];
  const native = [nativeStill(kFewerWarmup), nativeStill(moreWarmup)];
  const perFrame = runs => ((runs[1].time - runs[0].time) / settings.frames) * 1000;
  console.log(`  web     ${perFrame(web).toFixed(0)} ms per frame  (${web[0].browser}; ${web[0].renderer})`);
  console.log(`  native  ${perFrame(native).toFixed(0)} ms per frame  (kyla-capture; ${native[0].renderer})`);

  console.log(`scale: frames per second of the playing page over ${settings.seconds} s`);
  for (const scale of scaleLadder())
    console.log(`  ${scale.padEnd(4)} ${(await pageScale(scale)).toFixed(2)} frames per second`);

  const { polls, sampleRate, outputLatency } = await clock();
  console.log(`clock: ${settings.seconds} s of polls every 1 ms while playing; ${sampleRate} Hz, output latency ${outputLatency} s`);
  for (const [name, index] of [["position", 1], ["AudioContext.currentTime", 2]]) {
    const f = clockFigures(polls, index);
    console.log(`  ${name}: steps ${ms(f.steps.min)} / ${ms(f.steps.median)} / ${ms(f.steps.max)} ms (smallest / median / ` +
                `largest); moved on ${f.moved} of ${f.polls} polls; ${f.backwards} polls ran backwards; ` +
                `rate ${f.rate.toFixed(5)} s per s of the page's clock`);
  }
  const offBy = stats(polls.map(poll => (poll[1] - poll[3]) * 1000));
  console.log(`  position - what the output's last report says is heard now: ${ms(offBy.min)} / ${ms(offBy.median)} / ` +
              `${ms(offBy.max)} ms (smallest / median / largest)`);
})().catch(error => {
  console.error(error.stack || String(error));
  process.exit(1);
});
