// Windows backend over Win32, GDI and WGL.
//
// The display is switched with a temporary full-screen mode change (the system gives the old mode
// back when the process ends), the cursor is hidden, and a visible popup window of the mode's size
// is made at the screen origin (or, when the program asks, an ordinary resizable window with the
// mode left alone) from the predefined "static" class: the demo registers no class and
// has no window procedure of its own. A GL context is created on the window's device context with
// wglCreateContext and made current. Keys are read with GetAsyncKeyState, which sees keys pressed
// in any program; in an ordinary window only Ctrl and S are read while another program has the
// keyboard. Presses are queued when the loop polls (each frame), from the query's "pressed since
// the last query" bit, so a press during a slow frame is kept. The window takes the mouse (SS_NOTIFY: a static window otherwise lets clicks through
// to what lies below it), and holds it from a press of the left button to its release, so that a
// drag may leave the window. The left button's messages are kept for platformMouseEvent; other
// messages are taken off the queue and dropped.
//
// Failures to get the window, a pixel format or a GL 4.3 context are reported in a message box
// and on standard error, and platformOpenDisplay returns false. platformExit goes through exit(),
// so the exit handlers (the media layer's release of its filter graph among them) run before the
// process ends.
//
// Depends on user32, gdi32, opengl32 and winmm, all part of Windows.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/gl.h"
#include "platform/input_queue.h"

namespace {

// The pixel format asked for, and passed to both the choice and the setting of the format:
// double-buffered RGBA with 8 bits of alpha and a 32-bit depth buffer, main plane, nothing else.
constexpr PIXELFORMATDESCRIPTOR pixelFormat = [] {
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cAlphaBits = 8;
  format.cDepthBits = 32;
  return format;
}();
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);
static_assert(sizeof(DEVMODEA) == 156);

// The window class by name: its atom (0xC018 on some systems) is not the same class everywhere.
constexpr char kWindowClass[] = "static";

HDC deviceContext = nullptr;
HWND window = nullptr;
// Set by platformUseWindow: an ordinary window of this client size instead of the full screen.
int windowedWidth = 0;
int windowedHeight = 0;
const char* windowTitle = "";
bool displayChanged = false;
bool pointerShown = true;  // ShowCursor counts its calls: each change is made once
std::atomic<bool> stopRequested = false;
std::deque<MouseEvent> mouseEvents;
std::deque<Key> keyPresses;
bool keyWasDown[kKeyCount] = {};

// Ctrl+C, Ctrl+Break and closing the console end the run as Escape does.
BOOL WINAPI requestStop(DWORD) {
  stopRequested = true;
  return TRUE;
}

// Says what failed, on standard error and in a message box; error is the Windows error code, if
// there is one.
void reportFailure(const char* what, DWORD error) {
  char text[512];
  if (error != 0)
    std::snprintf(text, sizeof text, "%s (Windows error %lu)", what, error);
  else
    std::snprintf(text, sizeof text, "%s", what);
  std::fprintf(stderr, "kyla: %s\n", text);
  std::fflush(stderr);
  MessageBoxA(nullptr, text, "kyla", MB_OK | MB_ICONERROR);
}

bool isGL43OrLater() {
  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  return major > 4 || (major == 4 && minor >= 3);
}

// The virtual key of each key of platform.h's list, under the list's names.
namespace virtual_key {
constexpr int Escape = VK_ESCAPE;
constexpr int Control = VK_CONTROL;
constexpr int S = 'S';
constexpr int Space = VK_SPACE;
constexpr int Left = VK_LEFT;
constexpr int Right = VK_RIGHT;
constexpr int Home = VK_HOME;
constexpr int L = 'L';
constexpr int Comma = VK_OEM_COMMA;
constexpr int Period = VK_OEM_PERIOD;
constexpr int Tab = VK_TAB;
constexpr int LeftBracket = VK_OEM_4;
constexpr int RightBracket = VK_OEM_6;
constexpr int F = 'F';
}  // namespace virtual_key
#define KYLA_VIRTUAL_KEY(name) virtual_key::name,
constexpr int kVirtualKeys[kKeyCount] = {KYLA_KEYS(KYLA_VIRTUAL_KEY)};
#undef KYLA_VIRTUAL_KEY

// The key query is global. Ctrl+S is meant to be seen while an editor has the keyboard; beside
// an editor in a window, the other keys count only in the window, or typing would steer it.
bool keyCounts(Key key) {
  const bool global = key == Key::Control || key == Key::S;
  return windowedWidth == 0 || global || GetForegroundWindow() == window;
}

// Queues the keys that went down since the last look: the query's low bit says a key was pressed
// since the previous query, so a tap between two looks is seen too.
void queueKeyPresses() {
  for (int index = 0; index < kKeyCount; ++index) {
    const Key key = static_cast<Key>(index);
    const SHORT state = GetAsyncKeyState(kVirtualKeys[index]);
    const bool down = (state & 0x8000) != 0;
    if (keyCounts(key) && ((down && !keyWasDown[index]) || (state & 1))) queueInput(keyPresses, key);
    keyWasDown[index] = down;
  }
}

// An ordinary resizable window whose client area has the asked size, placed by the system.
HWND createOrdinaryWindow() {
  RECT frame = {0, 0, windowedWidth, windowedHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  return CreateWindowExA(0, kWindowClass, windowTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE | SS_NOTIFY, CW_USEDEFAULT,
                         CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, nullptr,
                         nullptr);
}

// Queues a left-button message for the window; false for any other message. The client
// coordinates are signed: a drag held beyond the window's left or top edge reads negative.
bool keepMouseMessage(const MSG& message) {
  if (message.hwnd != window) return false;
  const int x = static_cast<short>(LOWORD(message.lParam));
  const int y = static_cast<short>(HIWORD(message.lParam));
  const bool shift = (message.wParam & MK_SHIFT) != 0;
  // A mouse message carries no Alt flag: the key's state as of this message.
  const bool alt = GetKeyState(VK_MENU) < 0;
  switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // the second press of a quick double click
      SetCapture(window);
      queueMouseEvent(mouseEvents, {MouseAction::Press, x, y, shift, alt});
      return true;
    case WM_LBUTTONUP:
      ReleaseCapture();
      queueMouseEvent(mouseEvents, {MouseAction::Release, x, y, shift, alt});
      return true;
    case WM_MOUSEMOVE:
      if (message.wParam & MK_LBUTTON) queueMouseEvent(mouseEvents, {MouseAction::Move, x, y, shift, alt});
      return true;
  }
  return false;
}

}  // namespace

bool platformOpenDisplay(const DisplayMode& mode) {
  SetConsoleCtrlHandler(requestStop, TRUE);
  if (windowedWidth > 0) {
    window = createOrdinaryWindow();
  } else {
    // The record is only read; the interface takes a non-const pointer.
    ChangeDisplaySettingsA(const_cast<DEVMODEA*>(&mode), CDS_FULLSCREEN);
    displayChanged = true;
    platformShowPointer(false);
    window = CreateWindowExA(0, kWindowClass, nullptr, WS_POPUP | WS_VISIBLE | SS_NOTIFY, 0, 0,
                             static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight), nullptr,
                             nullptr, nullptr, nullptr);
  }
  if (!window) {
    reportFailure("the full-screen window could not be created", GetLastError());
    return false;
  }
  deviceContext = GetDC(window);
  const int format = ChoosePixelFormat(deviceContext, &pixelFormat);
  if (format == 0 || !SetPixelFormat(deviceContext, format, &pixelFormat)) {
    reportFailure("the display offers no double-buffered RGBA pixel format with a depth buffer for OpenGL",
                  GetLastError());
    return false;
  }
  HGLRC context = wglCreateContext(deviceContext);
  if (!context || !wglMakeCurrent(deviceContext, context)) {
    reportFailure("no OpenGL context could be created on the window; install the graphics driver",
                  GetLastError());
    return false;
  }
  if (!isGL43OrLater()) {
    char text[256];
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::snprintf(text, sizeof text, "the graphics driver offers OpenGL %s; the demo needs 4.3",
                  version ? version : "of an unknown version");
    reportFailure(text, 0);
    return false;
  }
  return true;
}

void* platformGLProc(const char* name) {
  return reinterpret_cast<void*>(wglGetProcAddress(name));
}

void platformPollEvent() {
  MSG message;
  if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) keepMouseMessage(message);
  queueKeyPresses();
}

bool platformMouseEvent(MouseEvent* event) {
  MSG message;
  while (PeekMessageA(&message, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) keepMouseMessage(message);
  return takeInput(mouseEvents, event);
}

bool platformKeyPress(Key* key) {
  queueKeyPresses();
  return takeInput(keyPresses, key);
}

bool platformKeyDown(Key key) {
  if (key == Key::Escape && stopRequested) return true;
  if (!keyCounts(key)) return false;
  return GetAsyncKeyState(kVirtualKeys[static_cast<int>(key)]) != 0;
}

void platformUseWindow(int width, int height, const char* title) {
  windowedWidth = width;
  windowedHeight = height;
  windowTitle = title;
}

void platformDrawableSize(int* width, int* height) {
  RECT client = {};
  GetClientRect(window, &client);
  *width = client.right - client.left;
  *height = client.bottom - client.top;
}

void platformShowPointer(bool shown) {
  if (windowedWidth > 0 || shown == pointerShown) return;
  ShowCursor(shown ? TRUE : FALSE);
  pointerShown = shown;
}

void platformMessageBox(const char* text) { MessageBoxA(nullptr, text, "", MB_OK); }

void platformSwapBuffers() { SwapBuffers(deviceContext); }

std::uint32_t platformMilliseconds() { return timeGetTime(); }

void platformSleep(std::uint32_t milliseconds) { Sleep(milliseconds); }

void platformExit(int status) {
  std::fflush(stdout);
  if (displayChanged) ChangeDisplaySettingsA(nullptr, 0);
  std::exit(status);
}
