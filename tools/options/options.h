// Command-line helpers shared by the tools: whole-text numbers through std::from_chars, and one
// line for each kind of bad option. Every message starts with the program's name and ends with
// "(try --help)"; the caller exits with kExitBadOption after it. A tool that gathers its problems
// first (kyla-capture) takes them as text and reports them with reportOptionProblem.
#pragma once

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

inline constexpr int kExitBadOption = 2;

// The text with its control characters written as escapes ("\n", "\x1b"), for quoting what a
// user typed in a message: the message stays one line and cannot steer the terminal.
std::string printable(const std::string& text);

// True when the whole text is one number of the type, in range; "", "12x" and "x" are not.
template <typename Number>
bool parseNumber(const char* text, Number& value) {
  const char* end = text + std::strlen(text);
  Number parsed{};
  const auto [stop, error] = std::from_chars(text, end, parsed);
  if (error != std::errc() || stop != end || stop == text) return false;
  value = parsed;
  return true;
}

// "960x540" into its two numbers, each a whole number above 0; "", "960x", "x540", "960x540x2" and
// "960 x 540" are not sizes. Leaves width and height as they were when it returns false.
bool parseWidthByHeight(const char* text, int& width, int& height);

// Parses the value of `option` into value when it is a number of the type from lowest to highest
// and returns ""; otherwise returns that the text is not `what` ("a whole number above 0"), such
// as "--fps: '2x' is not a whole number above 0", and leaves value as it was.
template <typename Number>
std::string readNumberProblem(const char* option, const char* text, const char* what, Number& value,
                              Number lowest = std::numeric_limits<Number>::lowest(),
                              Number highest = std::numeric_limits<Number>::max()) {
  Number parsed{};
  if (parseNumber(text, parsed) && parsed >= lowest && parsed <= highest) {
    value = parsed;
    return "";
  }
  return std::string(option) + ": '" + printable(text) + "' is not " + what;
}

// Says "program: problem (try --help)" in one line on standard error.
void reportOptionProblem(const char* program, const std::string& problem);

// readNumberProblem, with the problem reported; true when the value was read.
template <typename Number>
bool readNumberOption(const char* program, const char* option, const char* text, const char* what, Number& value,
                      Number lowest = std::numeric_limits<Number>::lowest(),
                      Number highest = std::numeric_limits<Number>::max()) {
  const std::string problem = readNumberProblem(option, text, what, value, lowest, highest);
  if (!problem.empty()) reportOptionProblem(program, problem);
  return problem.empty();
}

// What getopt_long stopped at, given its return value (':' for a missing value when the option
// string starts with ':', '?' otherwise) and the argv it was reading: "--x needs a value" or
// "unknown argument '--x'".
std::string badOptionProblem(int code, char* const argv[]);
void reportBadOption(const char* program, int code, char* const argv[]);

// "unknown argument 'x'": an argument that the program does not take.
std::string unknownArgumentProblem(const char* argument);

// After getopt_long: true when no argument is left from optind on; otherwise names the first one
// in one line.
bool noArgumentsLeft(const char* program, int argc, char* const argv[]);

// --shaders FOLDER: "" when the folder is there, otherwise "--shaders: 'x' is not a folder (of
// ...)" naming the shader files it is to hold.
std::string shaderFolderProblem(const std::string& folder);
