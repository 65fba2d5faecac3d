// Extras of the web backend (platform_web.cpp) for the page's own program: what a page needs that
// a desktop window does not.
#pragma once

#include <string>

// The value of a parameter in the page's address (?name=value), decoded, into value. False when
// the address has no such parameter.
bool webPageParameter(const char* name, std::string& value);

// Makes the next platformOpenDisplay keep the canvas's drawing buffer after each frame, so that
// the page can read the last frame back (test frames). Drawing is slower with it on some GPUs.
void webKeepDrawingBuffer();

// Sets the canvas's drawing buffer to this size; the page scales it to fit the window.
void webSetCanvasSize(int width, int height);

// Makes the next platformOpenDisplay take keys only while the canvas has the focus (the editor's
// page, where keys typed into the code pane are not for the program); by default the window's keys
// are the program's.
void webTakeKeysOnlyWithFocus();

// Sets the canvas's drawing buffer to the size it is shown at, in device pixels, so that what is
// drawn at the window's resolution (the editor's overlay) stays sharp.
void webFitCanvasToPage();

// Queues a file of the watched folder as changed, for platformFolderChanged: the page writes the
// shader texts into the program's file system in place of a folder watch.
void webFolderChanged(const char* name);

// True once after the browser has restored a lost GL context: every GL object the program made is
// gone (the layer's own are made again) and must be made anew.
bool webContextRestored();
