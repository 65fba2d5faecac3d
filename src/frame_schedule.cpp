/*
 * Parses decimal seconds into whole microseconds using integers only, so no binary rounding enters
 * the value.
 */
#include "frame_schedule.h"

#include <cctype>

bool parseSeconds(const std::string& text, std::int64_t& us) {
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++at;
  std::int64_t whole = 0;
  int wholeDigits = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    // Nine whole digits at most keep whole times a million well inside int64.
    if (++wholeDigits > 9) return false;
    whole = whole * 10 + (text[at++] - '0');
  }
  std::int64_t fraction = 0;
  int fractionDigits = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      if (++fractionDigits > 6) return false;
      fraction = fraction * 10 + (text[at++] - '0');
    }
  }
  if (at != text.size() || wholeDigits + fractionDigits == 0) return false;
  // Pads the fraction to six digits: "7.25" gives fraction 25, then 250000, then us 7250000.
  for (int i = fractionDigits; i < 6; ++i) fraction *= 10;
  us = whole * kMicrosecondsPerSecond + fraction;
  if (negative) us = -us;
  return true;
}
