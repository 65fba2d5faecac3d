#include "glsl_es.h"

namespace {

constexpr char kDesktopVersion[] = "#version 430\n";
constexpr char kEsHeader[] =
    "#version 300 es\nprecision highp float; precision highp int; precision highp sampler2D;\n#line 2\n";
constexpr char kTimeStart[] = "\nfloat time = ";
constexpr char kMain[] = "\nvoid main() {";

}  // namespace

std::string glslEsSource(const std::string& text, std::string* missing) {
  std::string converted = text;
  std::string lacking;
  // The value of time, when there is one to move and a main to move it into.
  const std::size_t time = converted.find(kTimeStart);
  const std::size_t valueAt = time == std::string::npos ? time : time + sizeof kTimeStart - 1;
  const std::size_t end = time == std::string::npos ? time : converted.find_first_of(";\n", valueAt);
  // Fails when the value reaches a newline or the text's end before a semicolon, or is empty.
  if (end == std::string::npos || converted[end] != ';' || end == valueAt)
    lacking = "no line 'float time = ...;'";
  if (converted.find(kMain) == std::string::npos) lacking = "no line 'void main() {'";
  if (lacking.empty()) {
    const std::string value = converted.substr(valueAt, end - valueAt);
    converted.replace(time, end - time + 1, "\nfloat time;");
    converted.insert(converted.find(kMain) + sizeof kMain - 1, " time = " + value + ";");
  }
  if (converted.starts_with(kDesktopVersion))
    converted.replace(0, sizeof kDesktopVersion - 1, kEsHeader);
  else
    lacking = "the first line is not '#version 430'";
  if (missing) *missing = lacking;
  return converted;
}
