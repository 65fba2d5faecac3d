// A platform without a window or a driver, for host-logic tests. GL entry points looked up by
// name are stubs that count their calls; shader compiles succeed unless the test says otherwise.
#include "fakes/fake_platform.h"

#include "platform/gl.h"
#include "platform/input_queue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {
FakePlatform state;
GLuint nextHandle = 1;

void count(const char* name) { ++state.glCalls[name]; }

// An entry point with no behaviour of its own: counts its calls under its GL name and returns
// zero.
template <const auto& entry, typename Proc = typename std::remove_cvref_t<decltype(entry)>::Proc>
struct Counted;
template <const auto& entry, typename Result, typename... Parameters>
struct Counted<entry, Result(APIENTRY*)(Parameters...)> {
  static Result APIENTRY call(Parameters...) {
    count(entry.name);
    return Result();
  }
};
}  // namespace

// One fake per entry point of gl.h's list, under the list's name; the table below is made from the
// list, so an entry point without a fake here does not build.
namespace fake {
GLuint APIENTRY CreateShader(GLenum) { count("glCreateShader"); return nextHandle++; }
void APIENTRY GetShaderiv(GLuint, GLenum, GLint* value) {
  count("glGetShaderiv");
  *value = state.nextCompileFails ? 0 : 1;
  state.nextCompileFails = false;
}
void APIENTRY GetShaderInfoLog(GLuint, GLsizei capacity, GLsizei*, GLchar* log) {
  count("glGetShaderInfoLog");
  std::strncpy(log, state.compileLog.c_str(), static_cast<std::size_t>(capacity));
}
GLuint APIENTRY CreateProgram() { count("glCreateProgram"); return nextHandle++; }
GLuint APIENTRY CreateShaderProgramv(GLenum, GLsizei, const GLchar* const*) {
  count("glCreateShaderProgramv");
  return nextHandle++;
}
void APIENTRY GetProgramiv(GLuint, GLenum, GLint* value) { count("glGetProgramiv"); *value = 1; }
#define KYLA_COUNTED_FAKE(name) constexpr auto name = &Counted<gl::name>::call;
KYLA_COUNTED_FAKE(ActiveTexture)
KYLA_COUNTED_FAKE(AttachShader)
KYLA_COUNTED_FAKE(BindBuffer)
KYLA_COUNTED_FAKE(BindFramebuffer)
KYLA_COUNTED_FAKE(BindVertexArray)
KYLA_COUNTED_FAKE(BlitFramebuffer)
KYLA_COUNTED_FAKE(BufferData)
KYLA_COUNTED_FAKE(CompileShader)
KYLA_COUNTED_FAKE(DebugMessageCallback)
KYLA_COUNTED_FAKE(DeleteBuffers)
KYLA_COUNTED_FAKE(DeleteFramebuffers)
KYLA_COUNTED_FAKE(DeleteProgram)
KYLA_COUNTED_FAKE(DeleteShader)
KYLA_COUNTED_FAKE(DeleteVertexArrays)
KYLA_COUNTED_FAKE(EnableVertexAttribArray)
KYLA_COUNTED_FAKE(FramebufferTexture2D)
KYLA_COUNTED_FAKE(GenBuffers)
KYLA_COUNTED_FAKE(GenerateMipmap)
KYLA_COUNTED_FAKE(GenFramebuffers)
KYLA_COUNTED_FAKE(GenVertexArrays)
KYLA_COUNTED_FAKE(GetProgramInfoLog)
KYLA_COUNTED_FAKE(IsFramebuffer)
KYLA_COUNTED_FAKE(IsProgram)
KYLA_COUNTED_FAKE(LinkProgram)
KYLA_COUNTED_FAKE(ShaderSource)
KYLA_COUNTED_FAKE(Uniform1i)
KYLA_COUNTED_FAKE(UseProgram)
KYLA_COUNTED_FAKE(VertexAttribPointer)
#undef KYLA_COUNTED_FAKE
}  // namespace fake

FakePlatform& fakePlatform() { return state; }

void resetFakePlatform() {
  state = FakePlatform{};
  nextHandle = 1;
}

bool platformOpenDisplay(const DisplayMode&) { return true; }

void* platformGLProc(const char* name) {
  struct Entry { const char* name; void* function; };
  // static_cast: a fake whose signature is not the entry point's does not build.
#define KYLA_FAKE_ENTRY(proc, entry) {gl::entry.name, reinterpret_cast<void*>(static_cast<proc>(fake::entry))},
  static const Entry entries[] = {KYLA_GL_ENTRY_POINTS(KYLA_FAKE_ENTRY)};
#undef KYLA_FAKE_ENTRY
  for (const Entry& entry : entries)
    if (std::strcmp(entry.name, name) == 0) return entry.function;
  std::fprintf(stderr, "fake platform: %s is not in gl.h's list of entry points\n", name);
  std::abort();
}

void platformPollEvent() { ++state.polls; }
bool platformKeyDown(Key key) {
  if (key == Key::Escape && state.escapeFromSwap && state.swaps >= state.escapeFromSwap) return true;
  return state.keysDown[static_cast<int>(key)];
}
bool platformKeyPress(Key* key) { return takeInput(state.keyPresses, key); }
bool platformMouseEvent(MouseEvent* event) { return takeInput(state.mouseEvents, event); }
void platformShowPointer(bool shown) { state.pointerShown = shown; }
void platformMessageBox(const char* text) { state.messageBoxes.emplace_back(text); }
void platformSwapBuffers() {
  if (state.duringSwap) state.duringSwap();
  ++state.swaps;
}
std::uint32_t platformMilliseconds() { return state.milliseconds; }
void platformSleep(std::uint32_t milliseconds) {
  state.sleeps.push_back(milliseconds);
  state.milliseconds += milliseconds;
}
void platformUseWindow(int width, int height, const char*) {
  state.windowWidth = width;
  state.windowHeight = height;
}
void platformDrawableSize(int* width, int* height) {
  *width = state.drawableWidth;
  *height = state.drawableHeight;
}
bool platformWatchFolder(const char* path) {
  state.watchedFolders.emplace_back(path);
  return true;
}
bool platformFolderChanged(char* name, int capacity) {
  if (state.folderChanges.empty()) return false;
  std::snprintf(name, static_cast<std::size_t>(capacity), "%s", state.folderChanges.front().c_str());
  state.folderChanges.erase(state.folderChanges.begin());
  return true;
}
void platformExit(int status) { std::exit(status); }
