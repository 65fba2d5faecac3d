// The platform layer: everything the demo needs from the operating system, as plain functions.
//
// One backend is linked into each program: platform_sdl.cpp (a desktop window through SDL2),
// platform_headless.cpp (an off-screen EGL surface, for capture and GL tests), platform_win32.cpp
// (Windows: Win32 and WGL), platform_web.cpp (a browser page's canvas through emscripten), or the
// tests' fake.
// There are no virtual calls: the choice is made at link time.
//
// Limits: one window, one GL context, current on the main thread for the life of the process.
#pragma once

#include <cstdint>

// The display mode to ask for. Only width and height are requested; the other fields are zero.
#ifdef _WIN32
// On Windows the record is the system's own, DEVMODEA (<windows.h>), passed to the mode change as
// it stands.
struct _devicemodeA;
using DisplayMode = _devicemodeA;
#else
struct DisplayMode {
  std::uint32_t size;    // size of the record
  std::uint32_t fields;  // which of the fields below are set
  std::uint32_t width;
  std::uint32_t height;
};
#endif
inline constexpr std::uint32_t kDisplayModeWidthAndHeight = 0x00180000;

// Switches the screen to the mode (undone when the process ends), hides the cursor, opens a
// visible borderless surface of the mode's size at the screen origin (or the window asked for
// with platformUseWindow, with the screen left alone) and makes a GL 4.3
// compatibility context current on it. On failure it prints one line to standard error saying
// what was missing and returns false.
bool platformOpenDisplay(const DisplayMode& mode);

// Looks up a GL entry point by name. Called at each use; the result is not cached.
void* platformGLProc(const char* name);

// Takes at most one pending window event off the queue and drops it. Never blocks.
void platformPollEvent();

// The keys the programs read, each named once: KYLA_KEYS(X) expands X(name) for every key. It
// makes the enum and the names below, and each backend's table of its own key codes, which is
// indexed by the same names: a backend without a code for a key does not build.
#define KYLA_KEYS(X) \
  X(Escape) X(Control) X(S) X(Space) X(Left) X(Right) X(Home) X(L) X(Comma) X(Period) X(Tab) X(LeftBracket) \
  X(RightBracket) X(F)

#define KYLA_KEY_ENUMERATOR(name) name,
enum class Key { KYLA_KEYS(KYLA_KEY_ENUMERATOR) };
#undef KYLA_KEY_ENUMERATOR
#define KYLA_KEY_COUNT_ONE(name) +1
inline constexpr int kKeyCount = 0 KYLA_KEYS(KYLA_KEY_COUNT_ONE);
#undef KYLA_KEY_COUNT_ONE

// The key's name in the list ("Escape", "LeftBracket" ...).
inline const char* keyName(Key key) {
#define KYLA_KEY_NAME(name) #name,
  static constexpr const char* kNames[] = {KYLA_KEYS(KYLA_KEY_NAME)};
#undef KYLA_KEY_NAME
  return kNames[static_cast<int>(key)];
}

// True when the key is down now or was pressed since the last query of that key. Never blocks.
// Escape also reads true once the process has been asked to stop (Ctrl+C, SIGTERM).
bool platformKeyDown(Key key);

// Takes the oldest key press that the program has not yet taken into key; false when none is
// pending. Never blocks. Presses are queued as they arrive, so a press during a slow frame is
// seen however long the frame takes; a key held down is one press (the system's repeats are not
// queued).
bool platformKeyPress(Key* key);

// The left mouse button over the window: its presses and releases, and the pointer's moves while
// it is held (a drag), in the window's drawable pixels counted from its top left (as
// platformDrawableSize counts them), with whether Shift and Alt were held.
enum class MouseAction { Press, Move, Release };
struct MouseEvent {
  MouseAction action;
  int x;
  int y;
  bool shift;
  bool alt = false;
};

// Takes the oldest pending mouse event into event; false when none is pending. Never blocks.
// Events are queued as they arrive, so a click that is down and up between two frames is seen;
// moves that follow each other are merged into the latest.
bool platformMouseEvent(MouseEvent* event);

// Full screen, shows or hides the pointer (platformOpenDisplay hides it); a window always shows it.
void platformShowPointer(bool shown);

// Shows text in a modal box with an empty caption and waits until it is dismissed.
void platformMessageBox(const char* text);

// Presents the frame drawn into framebuffer 0.
void platformSwapBuffers();

// A millisecond counter that wraps at 2^32, and a sleep in the same unit.
std::uint32_t platformMilliseconds();
void platformSleep(std::uint32_t milliseconds);

// Makes the next platformOpenDisplay open an ordinary resizable window of this size, titled with
// the program's name, instead of switching the screen's mode; GL draws go to it as to the screen.
void platformUseWindow(int width, int height, const char* title);

// The size in pixels of framebuffer 0 now (the window may have been resized).
void platformDrawableSize(int* width, int* height);

// Starts watching a folder for files that are written, created, or renamed into it (an editor's
// save through a temporary file). Returns false, having said why on standard error, when the
// system offers no watch on it.
bool platformWatchFolder(const char* path);

// Takes the name of one file changed in the watched folder since the last call, without the
// folder, into name (at most capacity bytes with the NUL). False when nothing is pending. Never
// blocks and never reads the disk: the system queues the changes.
bool platformFolderChanged(char* name, int capacity);

// Ends the process with the given status; the display mode is restored on the way out.
[[noreturn]] void platformExit(int status);
