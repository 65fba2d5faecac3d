// Sound decoding on Linux through GStreamer: a playbin whose audio goes, converted to 32-bit
// float samples, to an appsink that does not keep time, so the file is decoded as fast as the
// machine goes. Every wait is bounded, and the caller's sink is asked between blocks whether to
// go on, so the decoding can be stopped at any time.
//
// Depends on gstreamer-1.0 with the playback and app plugins (gstreamer1.0-plugins-base), and the
// decoders that playback uses.
#include <gst/gst.h>
#include <sys/stat.h>

#include <cstdint>
#include <mutex>

#include "platform/sound_decode.h"

namespace {

// How long one wait for a decoded block may take before the sink is asked again.
constexpr GstClockTime kPullTimeout = 100 * GST_MSECOND;
// Without a block for this long the decoding has stalled.
constexpr int kMaxEmptyPulls = 100;
constexpr guint kPlayFlagAudio = 1u << 1;

enum class Delivered { GoOn, Stop, NotFloatAudio };

// Hands a decoded sample's samples to take.
Delivered deliver(GstSample* sample, const DecodedSampleSink& take) {
  GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
  gint channels = 0;
  gint rate = 0;
  if (!gst_structure_get_int(format, "channels", &channels) || !gst_structure_get_int(format, "rate", &rate) ||
      channels < 1 || rate < 1)
    return Delivered::NotFloatAudio;
  GstMapInfo map;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return Delivered::NotFloatAudio;
  const std::size_t frames = map.size / (sizeof(float) * static_cast<std::size_t>(channels));
  const bool goOn = take(reinterpret_cast<const float*>(map.data), frames, channels, rate);
  gst_buffer_unmap(buffer, &map);
  return goOn ? Delivered::GoOn : Delivered::Stop;
}

// The reason of an error waiting on the bus, if any.
bool busError(GstElement* playbin, std::string& reason) {
  GstBus* bus = gst_element_get_bus(playbin);
  GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
  gst_object_unref(bus);
  if (!message) return false;
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  reason = error ? error->message : "GStreamer could not decode it";
  if (error) g_error_free(error);
  gst_message_unref(message);
  return true;
}

}  // namespace

bool decodeSoundFile(const char* fileName, const DecodedSampleSink& take, std::string& reason) {
  static std::once_flag once;
  static bool initialised = false;
  std::call_once(once, [] { initialised = gst_init_check(nullptr, nullptr, nullptr) == TRUE; });
  // A pipe or device could hold the decoding's start for ever.
  struct stat info {};
  if (stat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "not a regular file that can be read";
    return false;
  }
  GstElement* playbin = initialised ? gst_element_factory_make("playbin", nullptr) : nullptr;
  GstElement* sink = initialised ? gst_element_factory_make("appsink", nullptr) : nullptr;
  if (!playbin || !sink) {
    if (playbin) gst_object_unref(playbin);
    if (sink) gst_object_unref(sink);
    reason = "GStreamer has no playbin or appsink element (install gstreamer1.0-plugins-base)";
    return false;
  }
  gst_object_ref_sink(playbin);
  GstCaps* floats = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved");
  g_object_set(sink, "caps", floats, "sync", FALSE, nullptr);
  gst_caps_unref(floats);
  gchar* uri = gst_filename_to_uri(fileName, nullptr);
  g_object_set(playbin, "uri", uri, "audio-sink", sink, "flags", kPlayFlagAudio, nullptr);
  g_free(uri);

  bool decoded = false;
  bool failed = gst_element_set_state(playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE;
  for (int emptyPulls = 0; !decoded && !failed; ) {
    GstSample* sample = nullptr;
    g_signal_emit_by_name(sink, "try-pull-sample", kPullTimeout, &sample);
    if (sample) {
      emptyPulls = 0;
      const Delivered delivered = deliver(sample, take);
      gst_sample_unref(sample);
      decoded = delivered == Delivered::Stop;
      failed = delivered == Delivered::NotFloatAudio;
      if (failed) reason = "GStreamer gave no float samples for it";
      continue;
    }
    gboolean ended = FALSE;
    g_object_get(sink, "eos", &ended, nullptr);
    // While nothing comes, take is still asked (with no frames) whether to go on.
    decoded = ended || !take(nullptr, 0, 0, 0);
    failed = !decoded && (busError(playbin, reason) || ++emptyPulls == kMaxEmptyPulls);
  }
  if (failed && reason.empty() && !busError(playbin, reason)) reason = "GStreamer did not decode it in time";
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(playbin);
  return decoded;
}
