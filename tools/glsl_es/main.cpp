// kyla-glsl-es SOURCE OUTPUT: writes OUTPUT, the fragment source SOURCE as GLSL ES 3.00
// (glsl_es.h), for the build. A source that the conversion cannot fully convert fails with a line
// that says why, rather than giving a text that no browser compiles. OUTPUT is rewritten only when
// its text changes, so that what is built from it is not built again for nothing.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "glsl_es.h"

namespace {

bool readWhole(const char* path, std::string& text) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream whole;
  whole << file.rdbuf();
  text = whole.str();
  return !file.bad() && file.is_open();
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kyla-glsl-es SOURCE OUTPUT\n");
    return 2;
  }
  std::string source;
  if (!readWhole(argv[1], source)) {
    std::fprintf(stderr, "kyla-glsl-es: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string missing;
  const std::string converted = glslEsSource(source, &missing);
  if (!missing.empty()) {
    std::fprintf(stderr, "kyla-glsl-es: %s: %s; cannot convert it to GLSL ES\n", argv[1], missing.c_str());
    return 1;
  }
  std::string previous;
  if (readWhole(argv[2], previous) && previous == converted) return 0;
  std::ofstream output(argv[2], std::ios::binary);
  output << converted;
  output.close();
  if (!output) {
    std::fprintf(stderr, "kyla-glsl-es: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
