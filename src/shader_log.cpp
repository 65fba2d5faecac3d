/*
 * Rewrites a GL compiler's log line by line, each prefixed with the file's path: a line in one of
 * three known forms has its source and line number turned into the row, and the column where
 * given, and any other line is kept whole. firstLogError then picks the first error line from the
 * result.
 */
#include "shader_log.h"

#include <cctype>
#include <cstddef>

namespace {

// Reads the digits at text[at]; false when there are none.
bool readNumber(const std::string& text, std::size_t& at, std::string& number) {
  const std::size_t start = at;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  number = text.substr(start, at - start);
  return at > start;
}

bool expect(const std::string& text, std::size_t& at, const char* what) {
  const std::string expected(what);
  if (text.compare(at, expected.size(), expected) != 0) return false;
  at += expected.size();
  return true;
}

// "0:12(3): rest" -> "12:3: rest"
bool mapMesa(const std::string& line, std::string& place) {
  std::size_t at = 0;
  std::string source, row, column;
  // The source number is read only to be passed over; the path takes its place.
  if (!readNumber(line, at, source) || !expect(line, at, ":") || !readNumber(line, at, row) ||
      !expect(line, at, "(") || !readNumber(line, at, column) || !expect(line, at, "):"))
    return false;
  place = row + ":" + column + ":" + line.substr(at);
  return true;
}

// "0(12) : rest" -> "12: rest"
bool mapNvidia(const std::string& line, std::string& place) {
  std::size_t at = 0;
  std::string source, row;
  if (!readNumber(line, at, source) || !expect(line, at, "(") || !readNumber(line, at, row) || !expect(line, at, ")"))
    return false;
  while (at < line.size() && line[at] == ' ') ++at;
  // Spaces between the closing parenthesis and the colon are skipped.
  if (!expect(line, at, ":")) return false;
  place = row + ":" + line.substr(at);
  return true;
}

// "ERROR: 0:12: rest" -> "12: error: rest" (and WARNING likewise)
bool mapAmd(const std::string& line, std::string& place) {
  for (const char* kind : {"ERROR", "WARNING"}) {
    std::size_t at = 0;
    std::string source, row;
    if (!expect(line, at, kind) || !expect(line, at, ": ") || !readNumber(line, at, source) ||
        !expect(line, at, ":") || !readNumber(line, at, row) || !expect(line, at, ":"))
      continue;
    // The kind goes lower-case so the mapped line carries ": error" as the other forms do, which
    // firstLogError looks for.
    std::string lower(kind);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    place = row + ": " + lower + ":" + line.substr(at);
    return true;
  }
  return false;
}

}  // namespace

std::string mapShaderLog(const std::string& log, const std::string& path) {
  std::string mapped;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    start = end + 1;
    // A trailing carriage return is dropped, so logs with CRLF line ends map alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::string place;
    // With path a.frag, "0:12(3): error: x" becomes "a.frag:12:3: error: x".
    if (mapMesa(line, place) || mapNvidia(line, place) || mapAmd(line, place))
      mapped += path + ":" + place + "\n";
    else
      mapped += path + ": " + line + "\n";
  }
  return mapped;
}

std::string firstLogError(const std::string& mapped) {
  const std::size_t error = mapped.find(": error");
  // With no error line the first line is taken; on the first line rfind gives npos, and npos plus
  // one is 0; a last line without a newline runs to the end.
  const std::size_t start = error == std::string::npos ? 0 : mapped.rfind('\n', error) + 1;
  return mapped.substr(start, mapped.find('\n', start) - start);
}
