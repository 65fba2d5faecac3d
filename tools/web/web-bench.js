#!/usr/bin/env node
// web-bench: the web page against the native pipeline on this machine, in one run. Prints figures
// with the machine and drivers they came from; asserts nothing.
//   frames  milliseconds per 1920x1080 frame: the page's test frame (index.html?at=S&warmup=N) in
//           headless Chromium, WebGL 2 through ANGLE on Mesa, and kyla-capture --still S --warmup N
//           on the same Mesa, each after N1 and after N2 warm-up frames; the difference of the two
//           runs' times over the N2 - N1 frames between them leaves out start-up and read-back
//   scale   frames per second of the playing page at each step of the render scale (or the one
//           --scale names), over the last SECONDS: the demo (index.html?scale=S) in a 960x540
//           view, and the editor (index.html?edit&scale=S) with its picture 960x540 beside the
//           pane, as kyla-edit's window in tools/edit/edit-bench.sh; frames counted as the program
//           asks the browser for the next animation frame, once per frame drawn
//   browser the browser's own path for a frame: the rate of a page that only clears a 240x135
//           WebGL 2 canvas at each animation frame
//   edit    the editor's loop at 1/8: from the last key typed into post.frag in the code pane to
//           the first animation frame after the rebuilt program drew (three edits)
//   clock   the soundtrack position as the page's media backend gives it, polled every millisecond
//           while the demo plays: its steps, the polls at which it moved or ran backwards, its rate
//           against the page's clock and how far it is from the audio output's own report of what
//           is heard; beside it, the steps of AudioContext.currentTime
// --only runs one of them (tools/edit/edit-bench.sh --page runs scale a step at a time).
//
// usage: NODE_PATH=build-web-cmake/tests/web/node_modules tools/web/web-bench.js
//          [--site build-web] [--host-build build] [--at 30] [--frames 8] [--seconds 5]
//          [--only frames|scale|browser|edit|clock] [--scale S]
"use strict";
const { spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { withPage, clickToStart } = require("./headless.js");

const root = path.resolve(__dirname, "../..");
const settings = {
  site: path.join(root, "build-web"), hostBuild: path.join(root, "build"),
  at: "30", frames: 8, seconds: 5, only: "", scale: "",
};
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) {
  const name = args[i].replace(/^--/, "").replace(/-(\w)/g, (_, c) => c.toUpperCase());
  if (!(name in settings) || args[i + 1] === undefined) {
    console.error("usage: web-bench.js [--site DIR] [--host-build DIR] [--at SECONDS] [--frames N] [--seconds S] " +
                  "[--only frames|scale|browser|edit|clock] [--scale S]");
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

// Counts the animation frames the page asks for (window.kylaFramesAsked), before its scripts run.
function countAskedFrames() {
  const ask = window.requestAnimationFrame.bind(window);
  window.kylaFramesAsked = 0;
  window.requestAnimationFrame = callback => {
    ++window.kylaFramesAsked;
    return ask(callback);
  };
}

// The frames per second of what `page` draws over settings.seconds, once `ready` (an expression) holds.
async function frameRate(page, ready) {
  await page.waitForFunction(ready, { timeout: 300000, polling: 20 });
  const asked = "[window.kylaFramesAsked, performance.now()]";
  const before = await page.evaluate(asked);
  await new Promise(resolve => setTimeout(resolve, settings.seconds * 1000));
  const after = await page.evaluate(asked);
  return ((after[0] - before[0]) * 1000) / (after[1] - before[1]);
}

// The playing page's frame rate at a scale: the demo, or with `edit` the editor, its picture
// 960x540 either way.
async function pageScale(scale, edit) {
  return withPage(settings.site, async (page, address) => {
    await page.setViewport(edit ? { width: 1600, height: 540 } : { width: 960, height: 540 });
    await page.evaluateOnNewDocument(countAskedFrames);
    await page.goto(`${address}index.html?scale=${scale}&test${edit ? "&edit" : ""}`);
    await clickToStart(page);
    return frameRate(page, "(window.kyla.positionsRead || []).length >= 3");
  });
}

// The rate of a page that does nothing but clear a small WebGL 2 canvas each animation frame.
async function browserPath() {
  return withPage(settings.site, async page => {
    await page.setViewport({ width: 960, height: 540 });
    await page.setContent(`<canvas id="c" width="240" height="135" style="width:100vw;height:100vh;object-fit:contain"></canvas>
      <script>
        const gl = document.getElementById("c").getContext("webgl2", { alpha: false, antialias: false });
        window.kylaFramesAsked = 0;
        const frame = () => {
          gl.clearColor(Math.random(), 0, 0, 1);
          gl.clear(gl.COLOR_BUFFER_BIT);
          ++window.kylaFramesAsked;
          requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      </script>`);
    await new Promise(resolve => setTimeout(resolve, 1000));
    return frameRate(page, "window.kylaFramesAsked > 0");
  });
}

// The editor's loop at 1/8: from the last key typed into post.frag to the first animation frame
// after the program reported the rebuilt program (it draws with it at once, in the same turn).
async function editLoop(edits) {
  return withPage(settings.site, async (page, address) => {
    await page.setViewport({ width: 1600, height: 540 });
    await page.goto(`${address}index.html?scale=1/8&edit`);
    await page.waitForFunction("window.kylaCodePane", { timeout: 60000, polling: 100 });
    await clickToStart(page);
    await page.waitForFunction("window.kylaEditor.program", { timeout: 120000, polling: 100 });
    await page.evaluate(() => {
      const pane = document.getElementById("pane");
      pane.addEventListener("keydown", () => { window.lastKeyAt = performance.now(); }, true);
      const builds = window.kylaEditor.builds;
      const push = builds.push.bind(builds);
      builds.push = build => {
        build.reportedAt = performance.now();
        requestAnimationFrame(() => { build.shownAt = performance.now(); build.lastKeyAt = window.lastKeyAt; });
        return push(build);
      };
    });
    await page.click('#pane .tab[data-name="post.frag"]');
    const times = [];
    for (let edit = 0; edit < edits; ++edit) {
      await page.click("#pane .cm-content");
      await page.keyboard.down("Control");
      await page.keyboard.press("End");
      await page.keyboard.up("Control");
      await page.keyboard.type(`\n// edit ${edit}`);
      await page.waitForFunction(n => kylaEditor.builds.length > n && kylaEditor.builds[n].shownAt,
                                 { timeout: 120000, polling: 20 }, edit);
      const build = await page.evaluate(n => kylaEditor.builds[n], edit);
      if (build.error) throw new Error(`web-bench: the edit did not build: ${build.error}`);
      times.push({ total: build.shownAt - build.lastKeyAt, build: build.shownAt - build.reportedAt });
      await new Promise(resolve => setTimeout(resolve, 1000));
    }
    return times;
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

async function printScale(scale) {
  const demo = await pageScale(scale, false);
  const editor = await pageScale(scale, true);
  console.log(`  ${scale.padEnd(4)} demo ${demo.toFixed(2)}  editor ${editor.toFixed(2)} frames per second`);
}

const sections = {
  async frames() {
    console.log(`frames: at ${settings.at} s, ${kFewerWarmup} and ${moreWarmup} warm-up frames`);
    const web = [await pageStill(kFewerWarmup), await pageStill(moreWarmup)];
    const native = [nativeStill(kFewerWarmup), nativeStill(moreWarmup)];
    const perFrame = runs => ((runs[1].time - runs[0].time) / settings.frames) * 1000;
    console.log(`  web     ${perFrame(web).toFixed(0)} ms per frame  (${web[0].browser}; ${web[0].renderer})`);
    console.log(`  native  ${perFrame(native).toFixed(0)} ms per frame  (kyla-capture; ${native[0].renderer})`);
  },
  async scale() {
    console.log(`scale: frames per second of the playing page over ${settings.seconds} s`);
    for (const scale of settings.scale ? [settings.scale] : scaleLadder()) await printScale(scale);
  },
  async browser() {
    const rate = await browserPath();
    console.log(`browser: a page that only clears a 240x135 WebGL 2 canvas: ${rate.toFixed(2)} frames per second`);
  },
  async edit() {
    const times = await editLoop(3);
    console.log("edit: from the last key in post.frag to the first frame after the rebuild, at 1/8: " +
                times.map(t => `${t.total.toFixed(0)} ms`).join(", ") +
                ` (of which from the rebuild's report to that frame: ${times.map(t => t.build.toFixed(0)).join(", ")} ms)`);
  },
  async clock() {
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
  },
};

(async () => {
  if (settings.only && !(settings.only in sections)) throw new Error(`web-bench: no section ${settings.only}`);
  if (!settings.only)
    console.log(`machine: ${os.cpus()[0].model}, ${os.cpus().length} hardware threads, ${os.type()} ${os.release()}; ` +
                `load average ${os.loadavg().map(l => l.toFixed(2)).join(" ")}`);
  for (const name of settings.only ? [settings.only] : Object.keys(sections)) await sections[name]();
})().catch(error => {
  console.error(error.stack || String(error));
  process.exit(1);
});
