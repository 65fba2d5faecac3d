// Web backend of the media layer: the browser's Web Audio, called from C++ through emscripten.
//
// A graph is an AudioContext with the file fetched from the page's folder and decoded whole into
// an AudioBuffer, played by a buffer source through a gain node. Running starts a source at the
// kept position; stopping ends it and keeps the position; seeking moves the kept position (and
// restarts a running source there).
//
// The position is what the listener hears now: the context time at the audio output, read from
// AudioContext.getOutputTimestamp() and carried on with the page's clock between the output's
// reports, so that it rises smoothly instead of in steps of the output's blocks, and it never runs
// backwards while the source plays. Browsers start no sound before the page has had a click or a
// key: the first run waits for the page's Module.userStarted (a promise that the page resolves on
// its start gesture) when the page gives one.
//
// A browser with no sound output (Firefox on a machine without a sound server) never starts the
// context: its resume() neither resolves nor fails. When the context is not running a short wait
// after the start gesture, the graph plays silently on the page's clock, in real time, and says so
// once through the page's Module.notice(text) (and on the program's standard error). Should the
// context start after all, the sound comes in at the position reached and the notice is withdrawn
// (Module.notice("")).
//
// For scripts that check a run, every position read is added to Module.positionsRead when the page
// gives one (an array, in its test mode): the demo reads one per frame. Otherwise nothing is kept.
//
// The graphs live on the JavaScript side in Module.kylaMedia, indexed by the number that the C++
// graph holds. Calls that wait (fetching and decoding, the first run) give the browser its thread
// back while they wait (ASYNCIFY).
#include <emscripten.h>

#include <new>

#include "platform/media.h"

struct MediaGraph {
  int id = -1;
};

namespace {

EM_JS(int, jsCreateGraph, (), {
  if (!Module.kylaMedia) {
    Module.kylaMedia = {
      graphs: [],
      // How long the first run waits for the context to start before it plays silently.
      startWaitMs: 1000,
      noOutput: "no audio output found; playing the soundtrack silently in real time",
      // The time that the listener hears now, on the context's clock; silently, the page's.
      heardTime: function(graph) {
        if (graph.silent) return performance.now() / 1000;
        const context = graph.context;
        const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
        if (stamp && stamp.performanceTime > 0)
          return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        return context.currentTime;
      },
      // Moves the graph to the page's clock (silent) or back to the context's, a run going on
      // from the position reached.
      setSilent: function(graph, silent) {
        const running = graph.running;
        if (running) Module.kylaMedia.stopSource(graph);
        graph.silent = silent;
        if (running) Module.kylaMedia.startSource(graph);
      },
      // Plays on without the context, tells the page once, and comes back to the sound should
      // the context start late.
      goSilent: function(graph) {
        Module.kylaMedia.setSilent(graph, true);
        err("kyla: " + Module.kylaMedia.noOutput);
        if (Module.notice) Module.notice(Module.kylaMedia.noOutput);
        graph.context.onstatechange = () => {
          if (graph.context.state !== "running" || !graph.silent) return;
          Module.kylaMedia.setSilent(graph, false);
          if (Module.notice) Module.notice("");
        };
      },
      // Seconds since the source started, as heard. The output reports its time in steps and with
      // the jitter of its callbacks; between reports the reading goes on with the page's clock,
      // and a report that differs from it is caught up with at most 5 % faster or slower, so that
      // the reading rises smoothly. A difference of more than 0.1 s (a stall) is taken at once.
      heardSinceStart: function(graph) {
        const now = performance.now() / 1000;
        const heard = Module.kylaMedia.heardTime(graph) - graph.startedAt;
        if (graph.readAt === null) {
          // Until the first of the source's sound reaches the output, the run has not begun.
          if (heard <= 0) return 0;
          graph.readAt = now;
          graph.heard = heard;
          return heard;
        }
        const elapsed = now - graph.readAt;
        const guess = graph.heard + elapsed;
        const error = heard - guess;
        const slew = 0.05 * elapsed;
        const reading = Math.abs(error) > 0.1 ? heard : guess + Math.max(-slew, Math.min(slew, error));
        graph.readAt = now;
        graph.heard = Math.max(graph.heard, reading);
        return graph.heard;
      },
      position: function(graph) {
        if (!graph.running) return graph.offset;
        return Math.min(graph.buffer.duration, graph.offset + Module.kylaMedia.heardSinceStart(graph));
      },
      startSource: function(graph) {
        graph.readAt = null;
        graph.running = true;
        if (graph.silent) {
          graph.startedAt = performance.now() / 1000;
          return;
        }
        graph.source = graph.context.createBufferSource();
        graph.source.buffer = graph.buffer;
        graph.source.connect(graph.gain);
        graph.startedAt = graph.context.currentTime;
        graph.source.start(graph.startedAt, Math.min(graph.offset, graph.buffer.duration));
      },
      stopSource: function(graph) {
        graph.offset = Module.kylaMedia.position(graph);
        if (graph.source) {
          graph.source.stop();
          graph.source.disconnect();
          graph.source = null;
        }
        graph.running = false;
      },
    };
  }
  const graphs = Module.kylaMedia.graphs;
  graphs.push({context: null, buffer: null, gain: null, source: null, volume: 1, running: false, offset: 0,
               startedAt: 0, readAt: null, heard: 0, silent: false});
  return graphs.length - 1;
});

EM_JS(void, jsDestroyGraph, (int id), {
  const graph = Module.kylaMedia.graphs[id];
  if (graph.running) Module.kylaMedia.stopSource(graph);
  if (graph.context) graph.context.close();
  Module.kylaMedia.graphs[id] = null;
});

// 0, the HTTP status of a failed fetch, or the failure given for a fetch that got no answer, a
// browser without Web Audio and a file that does not decode.
EM_ASYNC_JS(int, jsRenderFile, (int id, const char* fileName, int noAnswer, int noWebAudio, int notAudio), {
  const graph = Module.kylaMedia.graphs[id];
  let bytes;
  try {
    const response = await fetch(UTF8ToString(fileName));
    if (!response.ok) return response.status;
    bytes = await response.arrayBuffer();
  } catch (error) {
    return noAnswer;
  }
  try {
    graph.context = new (window.AudioContext || window.webkitAudioContext)();
  } catch (error) {
    return noWebAudio;
  }
  graph.gain = graph.context.createGain();
  graph.gain.gain.value = graph.volume;
  graph.gain.connect(graph.context.destination);
  try {
    graph.buffer = await graph.context.decodeAudioData(bytes);
  } catch (error) {
    return notAudio;
  }
  return 0;
});

EM_ASYNC_JS(void, jsRun, (int id), {
  const graph = Module.kylaMedia.graphs[id];
  if (graph.running) return;
  if (Module.userStarted) await Module.userStarted;
  if (!graph.silent && graph.context.state !== "running") {
    // resume() may never settle where there is no output: it is given a short wait, no more.
    const waited = new Promise(resolve => setTimeout(resolve, Module.kylaMedia.startWaitMs));
    await Promise.race([graph.context.resume().catch(() => {}), waited]);
    if (graph.context.state !== "running") Module.kylaMedia.goSilent(graph);
  }
  if (!graph.running) Module.kylaMedia.startSource(graph);
});

EM_JS(void, jsStop, (int id), {
  const graph = Module.kylaMedia.graphs[id];
  if (graph.running) Module.kylaMedia.stopSource(graph);
});

EM_JS(bool, jsHasBuffer, (int id), { return Module.kylaMedia.graphs[id].buffer != null; });

EM_JS(double, jsLength, (int id), { return Module.kylaMedia.graphs[id].buffer.duration; });

EM_JS(double, jsPosition, (int id), {
  const position = Module.kylaMedia.position(Module.kylaMedia.graphs[id]);
  if (Module.positionsRead) Module.positionsRead.push(position);
  return position;
});

EM_JS(void, jsSetPosition, (int id, double seconds), {
  const graph = Module.kylaMedia.graphs[id];
  const running = graph.running;
  if (running) Module.kylaMedia.stopSource(graph);
  graph.offset = Math.max(0, Math.min(graph.buffer.duration, seconds));
  if (running) Module.kylaMedia.startSource(graph);
});

EM_JS(void, jsSetVolume, (int id, double gain), {
  const graph = Module.kylaMedia.graphs[id];
  graph.volume = gain;
  if (graph.gain) graph.gain.gain.value = gain;
});

// The render's answer as a result: HTTP statuses mapped, the rest already one.
MediaResult renderResult(int answer) {
  switch (answer) {
    case 404:
    case 410: return kMediaNotFound;
    case 401:
    case 403: return kMediaAccessDenied;
    default: return answer > 0 ? -answer : answer;  // any other HTTP status, negated: a failure of the graph
  }
}

}  // namespace

MediaGraph* mediaCreateGraph() {
  auto* graph = new (std::nothrow) MediaGraph;
  if (graph) graph->id = jsCreateGraph();
  return graph;
}

void mediaDestroyGraph(MediaGraph* graph) {
  if (!graph) return;
  jsDestroyGraph(graph->id);
  delete graph;
}

MediaResult mediaRenderFile(MediaGraph* graph, const char* fileName) {
  if (!graph) return kMediaNoPlayback;
  if (jsHasBuffer(graph->id)) return kMediaInvalidArg;  // one file per graph
  return renderResult(
      jsRenderFile(graph->id, fileName, static_cast<int>(kMediaNotFound), static_cast<int>(kMediaNoPlayback),
                   static_cast<int>(kMediaNotAudio)));
}

MediaResult mediaRun(MediaGraph* graph) {
  if (!graph || !jsHasBuffer(graph->id)) return kMediaNotReady;
  jsRun(graph->id);
  return kMediaOk;
}

MediaResult mediaStop(MediaGraph* graph) {
  if (!graph || !jsHasBuffer(graph->id)) return kMediaNotReady;
  jsStop(graph->id);
  return kMediaOk;
}

// Runs and stops take effect at once: there is no state change to wait for.
MediaResult mediaGetLength(MediaGraph* graph, double* seconds) {
  if (!graph || !jsHasBuffer(graph->id)) return kMediaNotReady;
  *seconds = jsLength(graph->id);
  return kMediaOk;
}

MediaResult mediaGetPosition(MediaGraph* graph, double* seconds) {
  if (!graph || !jsHasBuffer(graph->id)) return kMediaNotReady;
  *seconds = jsPosition(graph->id);
  return kMediaOk;
}

MediaResult mediaSetPosition(MediaGraph* graph, double seconds) {
  if (!graph || !jsHasBuffer(graph->id)) return kMediaNotReady;
  jsSetPosition(graph->id, seconds);
  return kMediaOk;
}

MediaResult mediaPutVolume(MediaGraph* graph, long volume) {
  if (!graph || volume < kMediaVolumeSilence || volume > kMediaVolumeFull) return kMediaInvalidArg;
  jsSetVolume(graph->id, mediaVolumeGain(volume));
  return kMediaOk;
}
