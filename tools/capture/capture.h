// kyla-capture's run: the checks, then the frames through the demo's own pipeline and embedded
// shaders on the headless backend, then the chosen output. Returns the process's exit status:
// 0 on success, kExitBadOption (2) for a bad command line, 1 for a file that cannot be used (the
// soundtrack, a shader file) or a failure while working, 130 when stopped by Ctrl+C.
#pragma once

int runCapture(int argc, char* argv[]);
