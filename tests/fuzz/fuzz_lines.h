// A fuzz input as lines of text: the argument vectors of the command-line targets, one argument a
// line, with the program's name in front.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> fuzzLines(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < size; ++at) {
    if (data[at] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[at]);
  }
  return lines;
}

// argv over the lines (which must outlive it), program first, null-terminated as main's.
struct FuzzArguments {
  std::vector<std::string> texts;
  std::vector<char*> argv;

  FuzzArguments(const char* program, std::vector<std::string> lines) : texts(std::move(lines)) {
    texts.insert(texts.begin(), program);
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(texts.size()); }
};

// A message for the user: one line of text without control characters, whatever it quotes.
inline void assertPrintableLine(const std::string& message) {
  for (const char c : message) assert(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}
