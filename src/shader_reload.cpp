#include "shader_reload.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "pipeline.h"
#include "shader_log.h"
#include "text_file.h"

namespace {

// The last moment Ctrl+S was seen held, on the platform's millisecond clock widened to 64 bits;
// empty until it is first seen, so the first Ctrl+S reloads whatever the clock reads.
std::optional<std::uint64_t> lastSeen;

constexpr std::uint64_t kDebounceMilliseconds = 500;
constexpr std::uint32_t kSettleMilliseconds = 200;

std::string readFailure(int error) {
  switch (error) {
    case EINVAL: return "not a regular file";
    case EFBIG: return "larger than " + std::to_string(kShaderFileLimit >> 10) + " KiB, more than any shader";
    case EILSEQ: return "holds a NUL byte, not shader text";
    case ENODATA: return "the file is empty";
    default: return std::strerror(error);
  }
}

// Made once and never destroyed: a global string's destructor would be the archive's copy of the
// standard library's, which a test linked against the fakes can pull this file in by.
std::string& folder() {
  static std::string* name = new std::string(kDefaultShaderFolder);
  return *name;
}

// What failed in each file at its last rebuild, mapped and on one line; empty once it built.
std::string fileErrors[kShaderSourceCount];
// Each file's text as it last built, so that a change of frame size rebuilds what is running.
std::string builtTexts[kShaderSourceCount];
bool rebuiltOnce[kShaderSourceCount] = {};

// Says what went wrong with a file: in a box that waits for a click, or on standard error.
void report(ReloadReport how, const std::string& text) {
  if (how == ReloadReport::MessageBox)
    platformMessageBox(text.c_str());
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Builds the program from text and replaces the running one with it; keeps the running one when
// the text does not compile or link. Returns the mapped log of the failure, ending in a line
// end, or "" when the program was replaced.
std::string rebuild(const char* fileText, FrameSize size, const std::string& path, const char* programName,
                    GLuint& program) {
  // The file's R set to the running frame's size; a file without the line builds as it is.
  std::string sized;
  if (!sourceAtFrameSize(fileText, size, sized)) sized = fileText;
  const char* text = sized.c_str();
  std::string log;
  if (!checkShaderCompiles(text, &log)) {
    const std::string mapped = mapShaderLog(log, path);
    // A driver may fail a compile without a word; the failure must still be told.
    return mapped.empty() ? path + ": error: does not compile (the driver gave no message)\n" : mapped;
  }
  const GLuint rebuilt = buildLinkedProgram(text, &log);
  if (!rebuilt) {
    const std::string mapped = mapShaderLog(log, path);
    return "kyla: the " + std::string(programName) + " program from '" + path + "' did not link\n" + mapped;
  }
  gl::DeleteProgram(program);
  program = rebuilt;
  return "";
}

// Rebuilds one program from its file, keeping the running program when the file cannot be read
// or does not build, so the picture goes on while the author fixes it.
void reloadProgram(ShaderSlot slot, GLuint& program, FrameSize size, ReloadReport how) {
  const ShaderTableRow& row = kShaderTable[slot];
  const std::string path = folder() + row.file;
  std::string& error = fileErrors[slot];
  char* text = readTextFile(path.c_str());
  if (text && !*text) {
    std::free(text);
    text = nullptr;
    errno = ENODATA;
  }
  if (!text) {
    const std::string reason = readFailure(errno);
    error = "kyla: cannot read shader '" + path + "': " + reason;
    report(how, error + " (run from a folder beside src/, such as build/, and save the file there; the " +
                    row.program + " program keeps running)");
    return;
  }
  const std::string failure = rebuild(text, size, path, row.program, program);
  if (failure.empty()) {
    builtTexts[slot] = text;
    rebuiltOnce[slot] = true;
  }
  std::free(text);
  error = firstLogError(failure);
  if (failure.empty()) return;
  if (how == ReloadReport::MessageBox)
    report(how, failure + "(the running " + row.program + " program is kept)");
  else
    report(how, failure.substr(0, failure.size() - 1));
}

}  // namespace

const char* shaderFolder() { return folder().c_str(); }

void setShaderFolder(const std::string& name) {
  folder() = name;
  if (name.empty() || name.back() != '/') folder() += '/';
}

void reloadShaders(GLuint (&programs)[kShaderSourceCount], FrameSize size) {
  if (!platformKeyDown(Key::Control)) return;
  if (!platformKeyDown(Key::S)) return;
  const std::uint64_t now = platformMilliseconds();
  // Unsigned on purpose: a clock that has wrapped below lastSeen gives a huge difference and reloads.
  if (!lastSeen || now - *lastSeen > kDebounceMilliseconds) {
    platformSleep(kSettleMilliseconds);
    // Read and rebuilt in the table's order.
    for (int slot = 0; slot < kShaderSourceCount; ++slot)
      reloadProgram(static_cast<ShaderSlot>(slot), programs[slot], size, ReloadReport::MessageBox);
  }
  // Refreshed on every call that sees the keys held, so holding them reloads once.
  lastSeen = platformMilliseconds();
}

void reloadShaderFile(ShaderSlot slot, GLuint& program, FrameSize size) {
  reloadProgram(slot, program, size, ReloadReport::StandardError);
}

void runningShaderSources(const char* (&sources)[kShaderSourceCount]) {
  for (int slot = 0; slot < kShaderSourceCount; ++slot)
    sources[slot] = rebuiltOnce[slot] ? builtTexts[slot].c_str() : shaderSources[slot];
}

int shaderFileSlot(const char* name) {
  for (int slot = 0; slot < kShaderSourceCount; ++slot)
    if (std::strcmp(kShaderTable[slot].file, name) == 0) return slot;
  return -1;
}

std::string shaderError() {
  for (const std::string& error : fileErrors)
    if (!error.empty()) return error;
  return "";
}

const std::string& shaderFileError(ShaderSlot slot) { return fileErrors[slot]; }

void resetShaderReload() {
  lastSeen.reset();
  for (std::string& error : fileErrors) error.clear();
  for (std::string& text : builtTexts) text.clear();
  for (bool& rebuilt : rebuiltOnce) rebuilt = false;
}
