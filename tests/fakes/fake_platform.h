// Test control over the fake platform (fake_platform.cpp): keys, mouse events, clock, message
// boxes and a GL whose entry points are stubs that count their calls. No window and no driver are involved.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

struct FakePlatform {
  bool keysDown[kKeyCount] = {};
  std::deque<Key> keyPresses;          // handed out oldest first by platformKeyPress
  std::uint64_t escapeFromSwap = 0;  // when not 0, Escape reads down once swaps has reached it
  std::deque<MouseEvent> mouseEvents;  // handed out oldest first by platformMouseEvent
  std::uint32_t milliseconds = 0;
  std::vector<std::string> messageBoxes;
  std::vector<std::uint32_t> sleeps;
  std::uint64_t swaps = 0;
  std::function<void()> duringSwap;    // runs in each swap, before it is counted: a frame's time passing
  std::uint64_t polls = 0;
  std::map<std::string, int> glCalls;  // entry point name -> calls through the stub
  bool nextCompileFails = false;       // the next glGetShaderiv(COMPILE_STATUS) reports failure
  std::string compileLog = "0:1(1): error: syntax error";
  std::vector<std::string> watchedFolders;
  std::vector<std::string> folderChanges;  // handed out oldest first by platformFolderChanged
  bool pointerShown = false;               // set by platformShowPointer
  int windowWidth = 0;                     // set by platformUseWindow
  int windowHeight = 0;
  int drawableWidth = 1920;                // what platformDrawableSize reports
  int drawableHeight = 1080;
};

// The fake's state; reset it at the start of each test.
FakePlatform& fakePlatform();
void resetFakePlatform();
