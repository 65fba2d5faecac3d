#include "glsl_es.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

constexpr char kDesktopVersion[] = "#version 430\n";
constexpr char kEsHeader[] =
    "#version 300 es\nprecision highp float; precision highp int; precision highp sampler2D;\n#line 2\n";
constexpr char kTimeStart[] = "\nfloat time = ";
constexpr char kMain[] = "\nvoid main() {";

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier that starts at `at`, or "" when none does.
std::string_view identifierAt(std::string_view text, std::size_t at) {
  if (at > 0 && identifierChar(text[at - 1])) return {};
  std::size_t end = at;
  while (end < text.size() && identifierChar(text[end])) ++end;
  return text.substr(at, end - at);
}

std::size_t skipSpace(std::string_view text, std::size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Where the call's argument that starts at `at` ends: at the first ',' or ')' outside brackets,
// or npos when the statement ends first.
std::size_t argumentEnd(std::string_view text, std::size_t at) {
  int depth = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      if (depth == 0) return c == ')' ? at : std::string_view::npos;
      --depth;
    } else if ((c == ',' && depth == 0) || c == ';' || c == '{' || c == '}') {
      return c == ',' ? at : std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

// WebGL 2 has no 1D textures; the page gives the 1D ones as 2D textures one texel high. So every
// sampler1D becomes a sampler2D and the lookups through the names declared with it take a 2D
// coordinate in the middle of that row: texture(s, x) -> texture(s, vec2(x, 0.5)), textureLod
// alike, texelFetch(s, i, l) -> texelFetch(s, ivec2(i, 0), l), textureSize(s, l) ->
// textureSize(s, l).x. Only text is inserted within lines, so the lines stay where they were.
std::string withOneRowSamplers(const std::string& text) {
  constexpr std::string_view kOneD = "sampler1D";
  std::string converted = text;
  std::vector<std::string_view> names;
  for (std::size_t at = converted.find(kOneD); at != std::string::npos; at = converted.find(kOneD, at + 1)) {
    if (identifierAt(converted, at) != kOneD) continue;
    converted[at + kOneD.size() - 2] = '2';
    const std::string_view name = identifierAt(text, skipSpace(text, at + kOneD.size()));
    if (!name.empty()) names.push_back(name);
  }
  if (names.empty()) return converted;
  const struct {
    std::string_view function, before, after;
  } lookups[] = {{"texture", "vec2(", ", 0.5)"},
                 {"textureLod", "vec2(", ", 0.5)"},
                 {"texelFetch", "ivec2(", ", 0)"},
                 {"textureSize", "", ""}};
  std::string out;
  std::size_t copied = 0;
  const std::string_view in = converted;
  for (std::size_t at = 0; at < in.size(); ++at) {
    const std::string_view word = identifierAt(in, at);
    if (word.empty()) continue;
    const auto lookup = std::find_if(std::begin(lookups), std::end(lookups), [&](const auto& l) { return l.function == word; });
    const std::size_t open = skipSpace(in, at + word.size());
    if (lookup == std::end(lookups) || open >= in.size() || in[open] != '(') {
      at += word.size() - 1;
      continue;
    }
    const std::size_t samplerAt = skipSpace(in, open + 1);
    const std::string_view sampler = identifierAt(in, samplerAt);
    const std::size_t comma = skipSpace(in, samplerAt + sampler.size());
    if (std::find(names.begin(), names.end(), sampler) == names.end() || comma >= in.size() || in[comma] != ',') {
      at += word.size() - 1;
      continue;
    }
    const std::size_t end = argumentEnd(in, comma + 1);
    if (end == std::string_view::npos) continue;
    if (lookup->function == "textureSize") {
      if (in[end] != ')') continue;
      out.append(in.substr(copied, end + 1 - copied)).append(".x");
    } else {
      const std::size_t argument = skipSpace(in, comma + 1);
      out.append(in.substr(copied, argument - copied)).append(lookup->before);
      out.append(in.substr(argument, end - argument)).append(lookup->after);
    }
    copied = lookup->function == "textureSize" ? end + 1 : end;
    at = copied - 1;
  }
  return out.append(in.substr(copied));
}

}  // namespace

std::string glslEsSource(const std::string& text, std::string* missing) {
  std::string converted = withOneRowSamplers(text);
  std::string lacking;
  // The value of time, when there is one to move and a main to move it into.
  const std::size_t time = converted.find(kTimeStart);
  const std::size_t valueAt = time == std::string::npos ? time : time + sizeof kTimeStart - 1;
  const std::size_t end = time == std::string::npos ? time : converted.find_first_of(";\n", valueAt);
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
