// The web page's parameters (?at=SECONDS&warmup=N&size=WxH, or ?scale=S) read into what the page
// is to do, through the same parsers as kyla-capture's and kyla-edit's options. Plain and portable:
// the page calls it with its address's values, and the native fuzz target drives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frame_schedule.h"
#include "frame_size.h"
#include "render_scale.h"

// The largest warmup= the page takes: each warm-up frame is drawn in full before the test frame.
inline constexpr int kLargestPageWarmup = 1000;

// The parameters as the address gives them, decoded; an absent one is empty.
struct PageParameters {
  std::optional<std::string> at = {};
  std::optional<std::string> warmup = {};
  std::optional<std::string> size = {};
  std::optional<std::string> scale = {};
};

// What the page is to do: the test frame at stillUs after `warmup` warm-up frames at `size` (at=),
// or the demo at `scale`; or, when problem is not empty, nothing but say it.
struct PageRequest {
  bool still = false;
  std::int64_t stillUs = 0;
  int warmup = kDefaultWarmup;
  FrameSize size;
  ScaleChoice scale{true, 0};  // auto unless scale= says otherwise: a strong GPU gets the full frame
  std::string problem;         // one line, such as "scale=1/5 is not one of 1, 1/2, ..."
};

PageRequest readPageParameters(const PageParameters& parameters);
