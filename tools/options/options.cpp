/*
 * Implements the helpers declared in options.h. Each problem is built as one line of text, and any
 * text the user typed passes through printable first. reportOptionProblem prints that line after
 * the program's name and before the pointer to --help.
 */
#include "options.h"

#include <getopt.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

void reportOptionProblem(const char* program, const std::string& problem) {
  std::fprintf(stderr, "%s: %s (try --help)\n", program, problem.c_str());
}

std::string badOptionProblem(int code, char* const argv[]) {
  // getopt_long has stepped past the option it could not take.
  const char* option = argv[optind - 1];
  // getopt_long returns ':' only when the option string starts with ':'. With a missing value,
  // argv[optind - 1] is the option itself, so "--frames" alone gives "--frames needs a value".
  if (code == ':') return printable(option) + " needs a value";
  return unknownArgumentProblem(option);
}

void reportBadOption(const char* program, int code, char* const argv[]) {
  reportOptionProblem(program, badOptionProblem(code, argv));
}

std::string unknownArgumentProblem(const char* argument) { return "unknown argument '" + printable(argument) + "'"; }

std::string printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      const char digits[] = "0123456789abcdef";
      shown += std::string("\\x") + digits[byte >> 4] + digits[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

bool noArgumentsLeft(const char* program, int argc, char* const argv[]) {
  if (optind >= argc) return true;
  reportOptionProblem(program, unknownArgumentProblem(argv[optind]));
  return false;
}

bool parseWidthByHeight(const char* text, int& width, int& height) {
  // Only the first 'x' splits, so in "960x540x2" the right part "540x2" fails parseNumber's
  // whole-text test.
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

std::string shaderFolderProblem(const std::string& folder) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path count as "not a folder" instead of
  // throwing.
  if (std::filesystem::is_directory(folder, error)) return "";
  return "--shaders: '" + printable(folder) + "' is not a folder (of fragment.frag, post.frag and gather.frag)";
}
