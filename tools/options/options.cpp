#include "options.h"

#include <getopt.h>

#include <string>

void reportBadOption(const char* program, int code, char* const argv[]) {
  // getopt_long has stepped past the option it could not take.
  const char* option = argv[optind - 1];
  if (code == ':')
    std::fprintf(stderr, "%s: %s needs a value (try --help)\n", program, option);
  else
    std::fprintf(stderr, "%s: unknown argument '%s' (try --help)\n", program, option);
}

bool noArgumentsLeft(const char* program, int argc, char* const argv[]) {
  if (optind >= argc) return true;
  std::fprintf(stderr, "%s: unknown argument '%s' (try --help)\n", program, argv[optind]);
  return false;
}

bool parseWidthByHeight(const char* text, int& width, int& height) {
  const char* cross = std::strchr(text, 'x');
  if (!cross) return false;
  const std::string left(text, cross);
  int w = 0;
  int h = 0;
  if (!parseNumber(left.c_str(), w) || !parseNumber(cross + 1, h) || w <= 0 || h <= 0) return false;
  width = w;
  height = h;
  return true;
}
