#include "options.h"

#include <getopt.h>

#include <cstdio>

void reportOptionProblem(const char* program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s (try --help)\n", program, problem.c_str());
}

std::string badOptionProblem(int code, char* const argv[]) {
  // getopt_long has stepped past the option it could not take.
  const char* option = argv[optind - 1];
  if (code == ':') return std::string(option) + " needs a value";
  return unknownArgumentProblem(option);
}

void reportBadOption(const char* program, int code, char* const argv[]) {
  reportOptionProblem(program, badOptionProblem(code, argv));
}

std::string unknownArgumentProblem(const char* argument) { return "unknown argument '" + std::string(argument) + "'"; }

bool noArgumentsLeft(const char* program, int argc, char* const argv[]) {
  if (optind >= argc) return true;
  reportOptionProblem(program, unknownArgumentProblem(argv[optind]));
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
