/*
 * Reads a JSON object of string names and string texts with a small hand-written reader that
 * decodes escapes into UTF-8 and refuses bytes a strict decoder would not take. JsonReader keeps
 * one position, `at`, which each of its methods advances. readString must be called after the
 * opening quote has been taken. readShaderLink walks the object entry by entry: it checks each
 * name against the demo's names and the earlier entries, then checks the text for length,
 * emptiness and NUL bytes. The first failure returns a ShaderLink holding only a problem line.
 */
#include "shader_link.h"

#include <algorithm>
#include <cstdint>

#include "options.h"
#include "text_file.h"

namespace {

// The most bytes a shader text may hold. The too-long message shifts it right by 20 to show it in
// whole MiB.
constexpr auto kLargestText = static_cast<std::size_t>(kShaderFileLimit);
// A name read past this is no name of the demo's; reading it stops there.
constexpr std::size_t kLongestName = 256;
// How much of a wrong name a message shows.
constexpr std::size_t kShownName = 60;

// Why a string read stopped: broken JSON, bad UTF-8 or an unpaired surrogate, or a passed limit.
// readShaderLink gives each its own message.
enum class StringFault { None, Syntax, NotUtf8, TooLong };

// The length of the well-formed UTF-8 sequence at `at` (1 to 4 bytes), or 0 for none: no overlong
// forms, no UTF-16 surrogates, nothing past U+10FFFF, as a strict decoder takes it.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  // Past the end this yields 0, which no `follows` range admits, so a sequence cut off by the end
  // of the text gives 0.
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
  };
  const auto follows = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte(i) >= low && byte(i) <= high;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // E0 needs A0 or more to rule out overlong forms below U+0800, and ED stops at 9F to rule out
    // D800 to DFFF.
    const bool second = lead == 0xE0 ? follows(1, 0xA0) : lead == 0xED ? follows(1, 0x80, 0x9F) : follows(1);
    return second && follows(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // F0 needs 90 or more to rule out forms below U+10000, and F4 stops at 8F to stay within
    // U+10FFFF. Leads C0, C1, F5 and above, and bare continuation bytes, all reach the 0 below.
    const bool second = lead == 0xF0 ? follows(1, 0x90) : lead == 0xF4 ? follows(1, 0x80, 0x8F) : follows(1);
    return second && follows(2) && follows(3) ? 4 : 0;
  }
  return 0;
}

// Encodes in the shortest form; U+00E9 gives C3 A9. From readEscape the point is at most 0x10FFFF
// and never a lone surrogate.
void appendUtf8(std::string& out, std::uint32_t point) {
  const auto put = [&](std::uint32_t byte) { out += static_cast<char>(byte); };
  if (point < 0x80) {
    put(point);
  } else if (point < 0x800) {
    put(0xC0 | point >> 6);
    put(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    put(0xE0 | point >> 12);
    put(0x80 | (point >> 6 & 0x3F));
    put(0x80 | (point & 0x3F));
  } else {
    put(0xF0 | point >> 18);
    put(0x80 | (point >> 12 & 0x3F));
    put(0x80 | (point >> 6 & 0x3F));
    put(0x80 | (point & 0x3F));
  }
}

// The JSON the pane writes: an object of strings. Nothing else is read, so nothing nests.
struct JsonReader {
  std::string_view text;
  std::size_t at = 0;

  void skipSpace() {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  }

  // Takes `c` after any white space; false, taking nothing, when something else is next.
  bool take(char c) {
    skipSpace();
    if (at == text.size() || text[at] != c) return false;
    ++at;
    return true;
  }

  bool readHex4(std::uint32_t& value) {
    // `at` never passes text.size(), so the subtraction cannot wrap.
    if (text.size() - at < 4) return false;
    value = 0;
    for (const char c : text.substr(at, 4)) {
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9')
        digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return false;
      value = value * 16 + digit;
    }
    at += 4;
    return true;
  }

  // The escape at `at` (its backslash), decoded onto out. A UTF-16 surrogate must come as a pair.
  StringFault readEscape(std::string& out) {
    if (text.size() - at < 2) return StringFault::Syntax;
    const char kind = text[at + 1];
    at += 2;
    switch (kind) {
      case '"':
      case '\\':
      case '/': out += kind; return StringFault::None;
      case 'b': out += '\b'; return StringFault::None;
      case 'f': out += '\f'; return StringFault::None;
      case 'n': out += '\n'; return StringFault::None;
      case 'r': out += '\r'; return StringFault::None;
      case 't': out += '\t'; return StringFault::None;
      case 'u': break;
      default: return StringFault::Syntax;
    }
    std::uint32_t point = 0;
    if (!readHex4(point)) return StringFault::Syntax;
    if (point >= 0xDC00 && point <= 0xDFFF) return StringFault::NotUtf8;
    if (point >= 0xD800 && point <= 0xDBFF) {
      if (text.substr(at, 2) != "\\u") return StringFault::NotUtf8;
      at += 2;
      std::uint32_t low = 0;
      if (!readHex4(low)) return StringFault::Syntax;
      if (low < 0xDC00 || low > 0xDFFF) return StringFault::NotUtf8;
      // Combines the surrogate pair; for example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // U+1F600.
      point = 0x10000 + ((point - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, point);
    return StringFault::None;
  }

  // A string, its opening quote taken, decoded into out; reading stops once out holds more than
  // `limit` bytes.
  StringFault readString(std::string& out, std::size_t limit) {
    out.clear();
    // A string of exactly `limit` bytes still reaches its closing quote. One more byte (257 for a
    // name) ends in TooLong. An escape may overshoot by up to four bytes before the check.
    while (out.size() <= limit) {
      if (at == text.size()) return StringFault::Syntax;
      const char c = text[at];
      if (c == '"') {
        ++at;
        return StringFault::None;
      }
      // JSON requires raw control characters to be escaped, so an unescaped one is a syntax fault.
      if (static_cast<unsigned char>(c) < 0x20) return StringFault::Syntax;
      if (c == '\\') {
        const StringFault fault = readEscape(out);
        if (fault != StringFault::None) return fault;
      } else {
        const std::size_t length = utf8Length(text, at);
        if (length == 0) return StringFault::NotUtf8;
        out.append(text.substr(at, length));
        at += length;
      }
    }
    return StringFault::TooLong;
  }
};

std::string quoted(const std::string& name) {
  // Names longer than kShownName are cut to that many bytes, with "..." added.
  return "'" + printable(name.size() > kShownName ? name.substr(0, kShownName) + "..." : name) + "'";
}

ShaderLink refused(std::string problem) {
  ShaderLink link;
  link.problem = std::move(problem);
  return link;
}

}  // namespace

ShaderLink readShaderLink(std::string_view bytes, const std::vector<std::string>& names) {
  const std::string noList = "it holds no list of files";
  JsonReader json{bytes};
  ShaderLink link;
  if (!json.take('{')) return refused(noList);
  // An empty object is accepted as a link with no shaders and no problem.
  if (!json.take('}')) {
    do {
      LinkedShader shader;
      if (!json.take('"')) return refused(noList);
      const StringFault nameFault = json.readString(shader.name, kLongestName);
      if (nameFault == StringFault::Syntax) return refused(noList);
      if (nameFault == StringFault::NotUtf8) return refused("it is not UTF-8 text");
      // A name that ran past kLongestName is refused as unknown, quoting the part that was read.
      if (nameFault == StringFault::TooLong || std::find(names.begin(), names.end(), shader.name) == names.end())
        return refused("it names a file the demo has not: " + quoted(shader.name));
      // Duplicates are found by comparing with each earlier entry.
      for (const LinkedShader& earlier : link.shaders)
        if (earlier.name == shader.name) return refused("it names " + quoted(shader.name) + " twice");
      if (!json.take(':')) return refused(noList);
      const std::string its = "its " + quoted(shader.name);
      if (!json.take('"')) return refused(its + " is not shader text");
      switch (json.readString(shader.text, kLargestText)) {
        case StringFault::None: break;
        case StringFault::Syntax: return refused(noList);
        case StringFault::NotUtf8: return refused(its + " is not UTF-8 text");
        case StringFault::TooLong: return refused(its + " is over " + std::to_string(kLargestText >> 20) + " MiB");
      }
      // An empty text is refused as not being shader text.
      if (shader.text.empty()) return refused(its + " is not shader text");
      if (shader.text.find('\0') != std::string::npos) return refused(its + " holds a NUL byte");
      link.shaders.push_back(std::move(shader));
    } while (json.take(','));
    if (!json.take('}')) return refused(noList);
  }
  json.skipSpace();
  // Anything other than white space after the closing brace makes the whole link refused.
  if (json.at != bytes.size()) return refused(noList);
  return link;
}
