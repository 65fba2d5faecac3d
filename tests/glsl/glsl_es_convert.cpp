// glsl-es-convert IN OUT: writes OUT, the shader IN as the web page converts a text at run time
// (glsl_es.h), for the reference compiler's check of texts that the build does not convert.
#include <fstream>
#include <iostream>
#include <sstream>

#include "glsl_es.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: glsl-es-convert IN OUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::ofstream out(argv[2], std::ios::binary);
  out << glslEsSource(text.str());
  return in && out ? 0 : 1;
}
