/*
 * Reads the page's address parameters into a PageRequest and stops at the first bad one, leaving a
 * one-line problem and the values parsed so far. size= is checked first, whether or not at= comes.
 * With at=, the request becomes a still and warmup= is read; warmup= is looked at only in that
 * case. Without at=, any size= is refused and scale= is read instead.
 */
#include "page_parameters.h"

#include "options.h"

namespace {

std::string notA(const char* name, const std::string& value, const char* what) {
  return std::string(name) + "=" + printable(value) + " is not " + what;
}

}  // namespace

PageRequest readPageParameters(const PageParameters& parameters) {
  PageRequest request;
  if (const auto& size = parameters.size;
      size && (!parseWidthByHeight(size->c_str(), request.size.width, request.size.height) ||
               !isSixteenByNine(request.size) || request.size.width < kSmallestFrameSize.width)) {
    request.problem = notA("size", *size, "a 16:9 size WIDTHxHEIGHT from 240x135, such as 480x270");
    return request;
  }
  if (const auto& at = parameters.at) {
    if (!parseSeconds(*at, request.stillUs) || request.stillUs < 0) {
      request.problem = notA("at", *at, "a time in seconds from 0, such as 30 or 7.25");
      return request;
    }
    if (const auto& warmup = parameters.warmup;
        warmup && (!parseNumber(warmup->c_str(), request.warmup) || request.warmup < 0 ||
                   request.warmup > kLargestPageWarmup)) {
      request.problem = notA("warmup", *warmup, ("a number of frames from 0 to " + std::to_string(kLargestPageWarmup)).c_str());
      return request;
    }
    request.still = true;
    return request;
  }
  // Reached only without at=. A size that passed the check above is still refused here, while a
  // malformed one has already been given the format message.
  if (parameters.size) {
    request.problem = notA("size", *parameters.size, "for the demo, whose size is its scale (size= goes with at=)");
    return request;
  }
  if (parameters.scale && !parseScaleChoice(*parameters.scale, request.scale))
    request.problem = notA("scale", *parameters.scale, ("one of " + scaleChoiceList(", ")).c_str());
  return request;
}
