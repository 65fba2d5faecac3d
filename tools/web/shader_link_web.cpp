// readShaderLink as a small WebAssembly module of its own (shader-link.js, createShaderLink()),
// which the code pane loads when an address carries shaders. Apart from the page's program, which
// starts after the pane has its texts and ends with its run. The pane hands over the decompressed
// bytes in memory it allocated; the outcome stays here until the next read.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "shader_link.h"

namespace {

ShaderLink lastRead;

}  // namespace

extern "C" {

// Reads `size` bytes at `bytes` with the demo's shader names (one a line); returns the number of
// texts, or -1 when the link is refused (kylaShaderLinkProblem says why).
EMSCRIPTEN_KEEPALIVE int kylaReadShaderLink(const char* nameLines, const char* bytes, int size) {
  std::vector<std::string> names(1);
  for (const char* at = nameLines; *at; ++at) {
    if (*at == '\n')
      names.emplace_back();
    else
      names.back() += *at;
  }
  lastRead = readShaderLink({bytes, static_cast<std::size_t>(size)}, names);
  return lastRead.problem.empty() ? static_cast<int>(lastRead.shaders.size()) : -1;
}

EMSCRIPTEN_KEEPALIVE const char* kylaShaderLinkProblem() { return lastRead.problem.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* kylaLinkedShaderName(int index) { return lastRead.shaders.at(index).name.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* kylaLinkedShaderText(int index) { return lastRead.shaders.at(index).text.c_str(); }

}  // extern "C"
