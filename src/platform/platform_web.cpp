// Web backend: the demo on a browser page, through emscripten.
//
// The display is the page's canvas (the element with id "canvas"): its drawing buffer is the
// mode's size and holds a WebGL 2 context, made current once; the page scales the canvas to fit,
// letterboxed. WebGL 2 has neither the fixed-function vertex stage nor single-stage programs, so
// this layer gives the pipeline what it expects of GL: glCreateShaderProgramv links the fragment
// stage with a vertex stage of the layer's own, and glRects draws the rectangle through it. The
// uniforms' explicit locations are kept by emscripten's GL layer (GL_EXPLICIT_UNIFORM_LOCATION).
//
// A page runs on the browser's one thread and is drawn only when the program gives the thread
// back, so the swap waits for the next animation frame (the program is built with ASYNCIFY and
// its stack unwinds and rewinds around the wait). Keys come from the page's key events, by the
// key's meaning in the keyboard layout; the left button's presses, drags and releases from the
// canvas's pointer events. The watched folder is in the program's own file system, where the page
// writes the texts it pushes (webFolderChanged); there is no window to open beside and no mode to
// change. platformExit ends the program by throwing its exit status, which reaches
// the page as the end of the call that started main.
//
// Depends on emscripten (its html5 API and WebGL 2) and a browser with WebGL 2.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/input_queue.h"
#include "platform/web.h"

namespace {

constexpr char kCanvas[] = "#canvas";

// Stands in for the fixed-function stage: the corners arrive in clip space, as glRects gives
// them in the identity transform.
constexpr char kVertexStage[] =
    "#version 300 es\n"
    "layout(location = 0) in vec2 corner;\n"
    "void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n";
constexpr GLuint kCornerAttribute = 0;

bool keepDrawingBuffer = false;
bool keysOnlyWithFocus = false;
bool contextRestored = false;
std::deque<MouseEvent> mouseEvents;
std::deque<std::string> changedFiles;
bool downNow[kKeyCount] = {};
bool pressedSinceQuery[kKeyCount] = {};
std::deque<Key> keyPresses;
GLuint vertexStage = 0;
GLuint rectangleArray = 0;
GLuint rectangleBuffer = 0;

// The key's meanings (KeyboardEvent.key: the current name and an older browser's, or the letter
// without and with Shift) for each key of platform.h's list, under the list's names.
struct KeyNames {
  const char* names[2];
};
namespace key_names {
constexpr KeyNames Escape = {{"Escape", "Esc"}};
constexpr KeyNames Control = {{"Control", nullptr}};
constexpr KeyNames S = {{"s", "S"}};
constexpr KeyNames Space = {{" ", "Spacebar"}};
constexpr KeyNames Left = {{"ArrowLeft", "Left"}};
constexpr KeyNames Right = {{"ArrowRight", "Right"}};
constexpr KeyNames Home = {{"Home", nullptr}};
constexpr KeyNames L = {{"l", "L"}};
constexpr KeyNames Comma = {{",", nullptr}};
constexpr KeyNames Period = {{".", nullptr}};
constexpr KeyNames Tab = {{"Tab", nullptr}};
constexpr KeyNames LeftBracket = {{"[", nullptr}};
constexpr KeyNames RightBracket = {{"]", nullptr}};
constexpr KeyNames F = {{"f", "F"}};
}  // namespace key_names
#define KYLA_WEB_KEY(name) key_names::name,
constexpr KeyNames kKeyNames[kKeyCount] = {KYLA_KEYS(KYLA_WEB_KEY)};
#undef KYLA_WEB_KEY

// The key's meaning (KeyboardEvent.key), as the desktop backends read key codes.
int keyIndex(const char* key) {
  for (int index = 0; index < kKeyCount; ++index)
    for (const char* text : kKeyNames[index].names)
      if (text && std::strcmp(text, key) == 0) return index;
  return -1;
}

// Keeps the keys the demo reads away from the page (Space would scroll it, Tab move the focus).
EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  const int index = keyIndex(event->key);
  if (index < 0) return EM_FALSE;
  downNow[index] = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (downNow[index]) pressedSinceQuery[index] = true;
  if (downNow[index] && !event->repeat) queueInput(keyPresses, static_cast<Key>(index));
  return EM_TRUE;
}

GLuint compile(GLenum stage, GLsizei count, const GLchar* const* sources) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, count, sources, nullptr);
  glCompileShader(shader);
  return shader;
}

// glCreateShaderProgramv for fragment sources: the stage linked with the layer's vertex stage.
// A source that does not compile gives a program that did not link, as on the desktop.
GLuint GL_APIENTRY createShaderProgramv(GLenum stage, GLsizei count, const GLchar* const* sources) {
  const GLuint fragment = compile(stage, count, sources);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertexStage);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDetachShader(program, fragment);
  glDeleteShader(fragment);
  // Emscripten's GL layer fills in its table of the program's explicit uniform locations at the
  // first lookup by name; glUniform* by location alone would find the table empty.
  glGetUniformLocation(program, "");
  return program;
}

void setUpRectangle() {
  const GLchar* source = kVertexStage;
  vertexStage = compile(GL_VERTEX_SHADER, 1, &source);
  glGenVertexArrays(1, &rectangleArray);
  glGenBuffers(1, &rectangleBuffer);
  glBindVertexArray(rectangleArray);
  glBindBuffer(GL_ARRAY_BUFFER, rectangleBuffer);
  glBufferData(GL_ARRAY_BUFFER, 8 * sizeof(GLfloat), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(kCornerAttribute);
  glVertexAttribPointer(kCornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// The left button on the canvas, captured while held so that a drag goes on outside it; positions
// in drawing-buffer pixels from the top left. Each event goes to webMouse (below).
EM_JS(void, listenForMouse, (const char* canvas), {
  const element = document.querySelector(UTF8ToString(canvas));
  const send = (action, event) => {
    const box = element.getBoundingClientRect();
    const x = (event.clientX - box.left) * element.width / Math.max(1, box.width);
    const y = (event.clientY - box.top) * element.height / Math.max(1, box.height);
    _webMouse(action, Math.round(x), Math.round(y), event.shiftKey ? 1 : 0);
  };
  element.addEventListener("pointerdown", event => {
    if (event.button !== 0) return;
    element.setPointerCapture(event.pointerId);
    send(0, event);
  });
  element.addEventListener("pointermove", event => {
    if (element.hasPointerCapture(event.pointerId)) send(1, event);
  });
  element.addEventListener("pointerup", event => {
    if (event.button !== 0 || !element.hasPointerCapture(event.pointerId)) return;
    send(2, event);
  });
});

EM_JS(void, fitCanvas, (const char* canvas), {
  const element = document.querySelector(UTF8ToString(canvas));
  const width = Math.max(1, Math.round(element.clientWidth * devicePixelRatio));
  const height = Math.max(1, Math.round(element.clientHeight * devicePixelRatio));
  if (element.width !== width) element.width = width;
  if (element.height !== height) element.height = height;
});

// A lost context is kept for restoring (the event's default would give it up); once the browser
// restores it, the layer's own objects are made again and the program is told (webContextRestored).
EM_BOOL onContextLost(int, const void*, void*) { return EM_TRUE; }
EM_BOOL onContextRestored(int, const void*, void*) {
  setUpRectangle();
  contextRestored = true;
  return EM_TRUE;
}

EM_JS(void, setCursor, (const char* canvas, const char* cursor), {
  document.querySelector(UTF8ToString(canvas)).style.cursor = UTF8ToString(cursor);
});

EM_ASYNC_JS(void, waitForAnimationFrame, (), { await new Promise(resolve => requestAnimationFrame(resolve)); });

EM_JS(void, showMessageBox, (const char* text), { alert(UTF8ToString(text)); });

// A string of the page's, in memory the caller frees; null when there is none.
EM_JS(char*, pageParameter, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (value === null) return 0;
  const size = lengthBytesUTF8(value) + 1;
  const text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});

}  // namespace

// The page's pointer events, as listenForMouse sends them.
extern "C" EMSCRIPTEN_KEEPALIVE void webMouse(int action, int x, int y, int shift) {
  queueMouseEvent(mouseEvents,
                  MouseEvent{.action = static_cast<MouseAction>(action), .x = x, .y = y, .shift = shift != 0});
}

// Drawn by the pipeline for every pass; the GL 1.1 entry point that WebGL 2 lacks.
extern "C" void glRects(GLshort x1, GLshort y1, GLshort x2, GLshort y2) {
  const auto f = [](GLshort v) { return static_cast<GLfloat>(v); };
  const GLfloat corners[] = {f(x1), f(y1), f(x2), f(y1), f(x1), f(y2), f(x2), f(y2)};
  glBindVertexArray(rectangleArray);
  glBindBuffer(GL_ARRAY_BUFFER, rectangleBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof corners, corners);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool platformOpenDisplay(const DisplayMode& mode) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // Opaque and single-sampled, as the desktop's window: the post pass's alpha is not a blend.
  attributes.alpha = EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.depth = EM_TRUE;
  attributes.stencil = EM_FALSE;
  attributes.preserveDrawingBuffer = keepDrawingBuffer ? EM_TRUE : EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  emscripten_set_canvas_element_size(kCanvas, static_cast<int>(mode.width), static_cast<int>(mode.height));
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    std::fprintf(stderr, "kyla: this browser offers no WebGL 2 on the page's canvas\n");
    return false;
  }
  emscripten_webgl_make_context_current(context);
  platformShowPointer(false);
  // The canvas takes keys only while it has the focus, which a tab index lets it have.
  const char* keyTarget = keysOnlyWithFocus ? kCanvas : EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(keyTarget, nullptr, EM_TRUE, onKey);
  emscripten_set_keyup_callback(keyTarget, nullptr, EM_TRUE, onKey);
  listenForMouse(kCanvas);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);
  setUpRectangle();
  return true;
}

void* platformGLProc(const char* name) {
  if (std::strcmp(name, "glCreateShaderProgramv") == 0) return reinterpret_cast<void*>(createShaderProgramv);
  return emscripten_webgl_get_proc_address(name);
}

// The browser delivers the page's events while the swap waits.
void platformPollEvent() {}

bool platformKeyDown(Key key) {
  const int index = static_cast<int>(key);
  const bool down = downNow[index] || pressedSinceQuery[index];
  pressedSinceQuery[index] = false;
  return down;
}

bool platformKeyPress(Key* key) { return takeInput(keyPresses, key); }

bool platformMouseEvent(MouseEvent* event) { return takeInput(mouseEvents, event); }

// The page is full screen in the sense that matters: the pointer over the canvas is hidden.
void platformShowPointer(bool shown) { setCursor(kCanvas, shown ? "" : "none"); }

// alert() is the browser's modal box: it blocks the page until it is dismissed.
void platformMessageBox(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  showMessageBox(text);
}

void platformSwapBuffers() { waitForAnimationFrame(); }

std::uint32_t platformMilliseconds() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(emscripten_get_now()));
}

void platformSleep(std::uint32_t milliseconds) { emscripten_sleep(milliseconds); }

// The page is the window: its size is the browser's.
void platformUseWindow(int, int, const char*) {}

void platformDrawableSize(int* width, int* height) { emscripten_get_canvas_element_size(kCanvas, width, height); }

// The folder is in the program's memory, and only the page writes to it.
bool platformWatchFolder(const char*) { return true; }

bool platformFolderChanged(char* name, int capacity) {
  std::string changed;
  if (!takeInput(changedFiles, &changed)) return false;
  std::snprintf(name, static_cast<std::size_t>(capacity), "%s", changed.c_str());
  return true;
}

void platformExit(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  emscripten_force_exit(status);
  __builtin_unreachable();
}

void webKeepDrawingBuffer() { keepDrawingBuffer = true; }

void webSetCanvasSize(int width, int height) { emscripten_set_canvas_element_size(kCanvas, width, height); }

bool webPageParameter(const char* name, std::string& value) {
  char* text = pageParameter(name);
  if (!text) return false;
  value = text;
  std::free(text);
  return true;
}

void webTakeKeysOnlyWithFocus() { keysOnlyWithFocus = true; }

void webFitCanvasToPage() { fitCanvas(kCanvas); }

void webFolderChanged(const char* name) { queueInput(changedFiles, std::string(name)); }

bool webContextRestored() {
  const bool restored = contextRestored;
  contextRestored = false;
  return restored;
}
