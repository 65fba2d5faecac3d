// Any bytes as a link's decompressed shader texts. A refusal is one printable line and gives no
// texts; texts taken are under the demo's names, each once, not empty, within the shader reader's
// limit, without NUL bytes and in UTF-8 (as glibc's iconv decodes it), and written back as JSON
// the way the page writes them they read back the same.
#include <iconv.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_lines.h"
#include "shader_link.h"
#include "shader_sources.h"
#include "text_file.h"

namespace {

bool isUtf8(const std::string& text) {
  static const iconv_t decoder = iconv_open("UTF-32LE", "UTF-8");
  iconv(decoder, nullptr, nullptr, nullptr, nullptr);
  std::string in = text;
  std::vector<char> out(4 * text.size() + 4);
  char* inAt = in.data();
  char* outAt = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  return iconv(decoder, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
}

// A string as the browser's JSON.stringify writes it.
std::string jsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      const char digits[] = "0123456789abcdef";
      json += std::string("\\u00") + digits[c >> 4] + digits[c & 15];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const ShaderTableRow& row : kShaderTable) list.emplace_back(row.file);
    return list;
  }();
  const ShaderLink link = readShaderLink({reinterpret_cast<const char*>(data), size}, names);
  assertPrintableLine(link.problem);
  if (!link.problem.empty()) {
    assert(link.shaders.empty());
    return 0;
  }
  assert(link.shaders.size() <= names.size());
  std::string json = "{";
  for (const LinkedShader& shader : link.shaders) {
    assert(std::count(names.begin(), names.end(), shader.name) == 1);
    assert(std::count_if(link.shaders.begin(), link.shaders.end(),
                         [&](const LinkedShader& other) { return other.name == shader.name; }) == 1);
    assert(!shader.text.empty() && shader.text.size() <= static_cast<std::size_t>(kShaderFileLimit));
    assert(shader.text.find('\0') == std::string::npos && isUtf8(shader.text));
    json += (json.size() > 1 ? "," : "") + jsonString(shader.name) + ":" + jsonString(shader.text);
  }
  const ShaderLink again = readShaderLink(json + "}", names);
  assert(again.problem.empty() && again.shaders.size() == link.shaders.size());
  for (std::size_t i = 0; i < link.shaders.size(); ++i)
    assert(again.shaders[i].name == link.shaders[i].name && again.shaders[i].text == link.shaders[i].text);
  return 0;
}
