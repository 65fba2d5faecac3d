#include "glsl_es.h"

namespace {

constexpr char kDesktopVersion[] = "#version 430\n";
constexpr char kEsHeader[] =
    "#version 300 es\nprecision highp float; precision highp int; precision highp sampler2D;\n#line 2\n";
constexpr char kTimeStart[] = "\nfloat time = ";
constexpr char kMain[] = "\nvoid main() {";

}  // namespace

std::string glslEsSource(const std::string& text) {
  std::string converted = text;
  std::string timeValue;
  const std::size_t time = converted.find(kTimeStart);
  if (time != std::string::npos) {
    const std::size_t valueAt = time + sizeof kTimeStart - 1;
    const std::size_t end = converted.find_first_of(";\n", valueAt);
    if (end != std::string::npos && converted[end] == ';' && end > valueAt) {
      timeValue = converted.substr(valueAt, end - valueAt);
      converted.replace(time, end - time + 1, "\nfloat time;");
    }
  }
  if (!timeValue.empty()) {
    const std::size_t main = converted.find(kMain);
    if (main != std::string::npos) converted.insert(main + sizeof kMain - 1, " time = " + timeValue + ";");
  }
  if (converted.starts_with(kDesktopVersion)) converted.replace(0, sizeof kDesktopVersion - 1, kEsHeader);
  return converted;
}
