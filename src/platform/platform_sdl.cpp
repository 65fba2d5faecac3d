// Desktop backend over SDL2 (X11, Wayland or KMS, whichever SDL finds).
//
// The display is a visible borderless window of the mode's size at the screen origin, switched to
// a full-screen mode of that size when the screen offers one; or, when the program asks for it,
// an ordinary resizable window centred on the screen, with the screen's mode left alone. SDL undoes the mode change when its
// video subsystem shuts down, so every way out that we can catch goes through SDL_Quit: exit(),
// platformExit(), Ctrl+C and SIGTERM (which end the run as Escape does), and the crash signals.
// SDL_Quit is not async-signal-safe: after a crash under an X11, driver or allocator lock it can
// hang, so the crash path is bounded by an alarm that ends the process with _exit. A SIGKILL
// cannot be caught; the mode then stays as it was left.
//
// Keys are read by key code, the key's meaning in the keyboard layout (S is the key labelled S),
// for "pressed since the last query", for "down now" and for the queue of presses. The left mouse button's events are
// queued as SDL queues them, in drawable pixels (which differ from SDL's window units on a
// high-density screen). The millisecond clock is SDL's ticks, which count from SDL's start.
//
// Depends on SDL2 and a GL 4.3 compatibility-profile driver.
#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/gl.h"
#include "platform/input_queue.h"

namespace {

// How long the crash path may take to give the screen its mode back before the process ends.
constexpr unsigned kCrashRestoreSeconds = 2;

// Key-downs seen since the last query of each key; set by the event watch as events arrive.
std::atomic<bool> pressedSinceQuery[kKeyCount] = {};
// Key presses and left-button events not yet taken; filled by the event watch, which SDL may call
// on any thread.
std::mutex inputMutex;
std::deque<Key> keyPresses;
std::deque<MouseEvent> mouseEvents;
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t shuttingDown = 0;
volatile std::sig_atomic_t crashSignal = 0;
SDL_Window* window = nullptr;
// Set by platformUseWindow: an ordinary window of this size instead of the full-screen one.
int windowedWidth = 0;
int windowedHeight = 0;
const char* windowTitle = "";

// SDL's key code for each key of platform.h's list, under the list's names.
namespace sdl_key {
constexpr SDL_Keycode Escape = SDLK_ESCAPE;
constexpr SDL_Keycode Control = SDLK_LCTRL;  // the right one is read as the left (sameKey)
constexpr SDL_Keycode S = SDLK_s;
constexpr SDL_Keycode Space = SDLK_SPACE;
constexpr SDL_Keycode Left = SDLK_LEFT;
constexpr SDL_Keycode Right = SDLK_RIGHT;
constexpr SDL_Keycode Home = SDLK_HOME;
constexpr SDL_Keycode L = SDLK_l;
constexpr SDL_Keycode Comma = SDLK_COMMA;
constexpr SDL_Keycode Period = SDLK_PERIOD;
constexpr SDL_Keycode Tab = SDLK_TAB;
constexpr SDL_Keycode LeftBracket = SDLK_LEFTBRACKET;
constexpr SDL_Keycode RightBracket = SDLK_RIGHTBRACKET;
constexpr SDL_Keycode F = SDLK_f;
}  // namespace sdl_key
#define KYLA_SDL_KEY(name) sdl_key::name,
constexpr SDL_Keycode kKeyCodes[kKeyCount] = {KYLA_KEYS(KYLA_SDL_KEY)};
#undef KYLA_SDL_KEY

bool isKey(Key key, SDL_Keycode code) {
  if (code == SDLK_RCTRL) code = SDLK_LCTRL;
  return kKeyCodes[static_cast<int>(key)] == code;
}

int keyIndex(SDL_Keycode code) {
  for (int index = 0; index < kKeyCount; ++index)
    if (isKey(static_cast<Key>(index), code)) return index;
  return -1;
}

// The keyboard state is kept by physical position; each position held is read as the key code
// the layout gives it.
bool keyIsDownNow(Key key) {
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int scancode = 0; scancode < count; ++scancode)
    if (state[scancode] && isKey(key, SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)))) return true;
  return false;
}

// A point in SDL's window units as the drawable's pixels.
MouseEvent mouseEventAt(MouseAction action, int x, int y) {
  int windowWidth = 0;
  int windowHeight = 0;
  int drawableWidth = 0;
  int drawableHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  if (windowWidth > 0 && windowHeight > 0) {
    x = static_cast<int>(static_cast<long long>(x) * drawableWidth / windowWidth);
    y = static_cast<int>(static_cast<long long>(y) * drawableHeight / windowHeight);
  }
  const SDL_Keymod held = SDL_GetModState();
  return {action, x, y, (held & KMOD_SHIFT) != 0, (held & KMOD_ALT) != 0};
}

void recordMouseEvent(const MouseEvent& event) {
  const std::lock_guard lock(inputMutex);
  queueMouseEvent(mouseEvents, event);
}

// Runs for every event as SDL queues it, so a tap or a click that is down and up again between
// two queries is still seen, however few events the frame loop takes off the queue.
int recordEvent(void*, SDL_Event* event) {
  switch (event->type) {
    case SDL_KEYDOWN: {
      const int index = keyIndex(event->key.keysym.sym);
      if (index < 0) break;
      pressedSinceQuery[index] = true;
      if (event->key.repeat) break;
      const std::lock_guard lock(inputMutex);
      queueInput(keyPresses, static_cast<Key>(index));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event->button.button != SDL_BUTTON_LEFT) break;
      recordMouseEvent(mouseEventAt(event->type == SDL_MOUSEBUTTONDOWN ? MouseAction::Press : MouseAction::Release,
                                    event->button.x, event->button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event->motion.state & SDL_BUTTON_LMASK)
        recordMouseEvent(mouseEventAt(MouseAction::Move, event->motion.x, event->motion.y));
      break;
  }
  return 1;
}

void requestStop(int) { stopRequested = 1; }

// The crash path has run out of time: ends the process as the crash signal would have.
void endCrashedProcess(int) { _exit(128 + crashSignal); }

// A crash still gives the screen its mode back before the process dies of the signal, if SDL can
// do that within kCrashRestoreSeconds.
void restoreDisplayAndDie(int signal) {
  crashSignal = signal;
  struct sigaction timeout = {};
  timeout.sa_handler = endCrashedProcess;
  sigemptyset(&timeout.sa_mask);
  sigaction(SIGALRM, &timeout, nullptr);
  alarm(kCrashRestoreSeconds);
  if (!shuttingDown) {
    shuttingDown = 1;
    SDL_Quit();
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void shutDown() {
  if (shuttingDown) return;
  shuttingDown = 1;
  SDL_Quit();
}

void installSignalHandlers() {
  // SDL would turn Ctrl+C and SIGTERM into a quit event that nothing reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction stop = {};
  stop.sa_handler = requestStop;
  stop.sa_flags = SA_RESTART;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGHUP, &stop, nullptr);

  struct sigaction crash = {};
  crash.sa_handler = restoreDisplayAndDie;
  crash.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&crash.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &crash, nullptr);
}

void setFramebufferAttributes(int depthBits) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

// The window's visual carries the framebuffer format, so the depth fallback happens here: the
// deepest depth buffer that the driver offers together with RGBA8 and double buffering.
SDL_Window* createWindow(const DisplayMode& mode) {
  const bool windowed = windowedWidth > 0;
  const int x = windowed ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : 0;
  const int width = windowed ? windowedWidth : static_cast<int>(mode.width);
  const int height = windowed ? windowedHeight : static_cast<int>(mode.height);
  const Uint32 kind = windowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS;
  for (int depthBits : {32, 24, 16}) {
    setFramebufferAttributes(depthBits);
    SDL_Window* created = SDL_CreateWindow(windowTitle, x, x, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | kind);
    if (created) return created;
  }
  std::fprintf(stderr, "kyla: no double-buffered RGBA8 window with a depth buffer could be created (%s)\n",
               SDL_GetError());
  return nullptr;
}

// The display mode of exactly the requested size on the window's screen, the first (fastest
// refresh) that SDL lists; false when there is none.
bool findMode(const DisplayMode& mode, int display, SDL_DisplayMode* found) {
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    if (SDL_GetDisplayMode(display, i, found) == 0 && found->w == static_cast<int>(mode.width) &&
        found->h == static_cast<int>(mode.height))
      return true;
  }
  return false;
}

// Switches the screen to the mode; when it cannot, the borderless window stays at the origin and
// one notice says so.
void switchToFullScreen(const DisplayMode& mode) {
  const int display = SDL_GetWindowDisplayIndex(window);
  SDL_DisplayMode wanted = {};
  const char* reason = nullptr;
  if (!findMode(mode, display, &wanted))
    reason = "the screen offers no such mode";
  else if (SDL_SetWindowDisplayMode(window, &wanted) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
    reason = SDL_GetError();
  if (!reason) return;
  std::fprintf(stderr, "kyla: the screen cannot be switched to %ux%u (%s); showing a borderless window at the "
               "screen origin instead\n", mode.width, mode.height, reason);
  SDL_SetWindowPosition(window, 0, 0);
  SDL_SetWindowSize(window, static_cast<int>(mode.width), static_cast<int>(mode.height));
}

const char* glVersionString() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version ? version : "an unknown version";
}

bool isCompatibility43OrLater() {
  GLint major = 0;
  GLint minor = 0;
  GLint profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  return (major > 4 || (major == 4 && minor >= 3)) && (profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
}

// Says what the driver gives when asked for nothing in particular, for the error line.
void reportOfferedContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GLContext offered = SDL_GL_CreateContext(window);
  std::fprintf(stderr, "kyla: no OpenGL 4.3 compatibility-profile context (the driver offered %s)\n",
               offered ? glVersionString() : "no context at all");
  if (offered) SDL_GL_DeleteContext(offered);
}

bool createContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context && isCompatibility43OrLater()) {
    SDL_GL_SetSwapInterval(1);
    return true;
  }
  if (context) SDL_GL_DeleteContext(context);
  reportOfferedContext();
  return false;
}

}  // namespace

bool platformOpenDisplay(const DisplayMode& mode) {
  installSignalHandlers();
  // Losing focus must not minimise the demo and give the screen its old mode back.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Only drivers that show something, in SDL's own order. Wayland is left out where no compositor
  // can be reached, so that its client library does not add a line of its own to the error.
  const bool waylandReachable = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, waylandReachable ? "x11,wayland,kmsdrm" : "x11,kmsdrm");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kyla: no display could be opened (SDL: %s); run it on a desktop, or set DISPLAY\n",
                 SDL_GetError());
    return false;
  }
  // Without a display SDL falls back to drivers that draw nowhere; the run would look like a hang.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
    std::fprintf(stderr, "kyla: no display could be opened (only SDL's '%s' driver was available); run it on a "
                 "desktop, or set DISPLAY\n", driver);
    SDL_Quit();
    return false;
  }
  std::atexit(shutDown);
  SDL_AddEventWatch(recordEvent, nullptr);
  if (windowedWidth == 0) SDL_ShowCursor(SDL_DISABLE);

  window = createWindow(mode);
  if (!window) return false;
  if (windowedWidth == 0) switchToFullScreen(mode);
  return createContext();
}

void platformUseWindow(int width, int height, const char* title) {
  windowedWidth = width;
  windowedHeight = height;
  windowTitle = title;
}

void platformDrawableSize(int* width, int* height) { SDL_GL_GetDrawableSize(window, width, height); }

void* platformGLProc(const char* name) { return SDL_GL_GetProcAddress(name); }

void platformPollEvent() {
  SDL_Event event;
  SDL_PollEvent(&event);
}

bool platformKeyDown(Key key) {
  SDL_PumpEvents();
  const int index = static_cast<int>(key);
  const bool pressed = pressedSinceQuery[index].exchange(false);
  if (key == Key::Escape && stopRequested) return true;
  return pressed || keyIsDownNow(key);
}

bool platformKeyPress(Key* key) {
  SDL_PumpEvents();
  const std::lock_guard lock(inputMutex);
  return takeInput(keyPresses, key);
}

bool platformMouseEvent(MouseEvent* event) {
  SDL_PumpEvents();
  const std::lock_guard lock(inputMutex);
  return takeInput(mouseEvents, event);
}

void platformShowPointer(bool shown) {
  if (windowedWidth == 0) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void platformMessageBox(const char* text) {
  // Owned by the window so that a window manager keeps it above the full-screen window.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "", text, window) != 0)
    std::fprintf(stderr, "%s\n", text);
}

void platformSwapBuffers() { SDL_GL_SwapWindow(window); }

std::uint32_t platformMilliseconds() { return SDL_GetTicks(); }

void platformSleep(std::uint32_t milliseconds) { SDL_Delay(milliseconds); }

void platformExit(int status) {
  std::fflush(stdout);
  shutDown();
  std::exit(status);
}
