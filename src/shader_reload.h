// Shader reload for editing: Ctrl+S rebuilds the three programs from the source tree.
//
// The files are read from shaderFolder(): kDefaultShaderFolder, relative to the working directory,
// so that the program runs from a folder beside src/ (the build folder is one), or another folder
// of the three files that the program was given. Used by the editing build only;
// the demo never polls it. Depends on the platform layer (keys, clock, sleep, message box) and
// GL 4.3 separable programs.
#pragma once

#include <string>

#include "frame_size.h"
#include "platform/gl.h"
#include "shader_sources.h"
#include "text_file.h"

inline constexpr char kDefaultShaderFolder[] = "../src/shaders/";

// The folder the shader files are read from, ending in '/'.
const char* shaderFolder();

// Reads the shader files from this folder from now on ('/' is added when it has none).
void setShaderFolder(const std::string& folder);

// How a reload says that a file could not be used.
enum class ReloadReport { MessageBox, StandardError };

// When Ctrl+S is held and was never seen before or last seen more than 500 ms ago, waits 200 ms
// (the editor may still be writing), then rebuilds each slot's program from its file in
// shaderFolder() (the shader table's files). A file that is missing, unreadable, empty or fails to
// build is reported in a message box, the driver's lines mapped to the file, and its program is
// kept; a program that is replaced is deleted. The programs are built with R set to size.
void reloadShaders(GLuint (&programs)[kShaderSourceCount], FrameSize size = {});

// Rebuilds the program of one slot from its file in shaderFolder() as above, but a failure goes to
// standard error only, never into a box: the author is in the editor, and a box would stop the
// picture.
void reloadShaderFile(ShaderSlot slot, GLuint& program, FrameSize size = {});

// The sources of the running programs, by slot: each file's text as it last built, or the embedded
// source where no reload has built one. Valid until the next reload.
void runningShaderSources(const char* (&sources)[kShaderSourceCount]);

// The slot of the shader file with this name (no folder); -1 for any other name.
int shaderFileSlot(const char* name);

// The first line of the failure of the first file, in the table's order, whose last rebuild
// failed; "" when every file's last rebuild succeeded.
std::string shaderError();

// The first line of the failure of this slot's last rebuild; "" when it succeeded or none was made.
const std::string& shaderFileError(ShaderSlot slot);

// Forgets that Ctrl+S was ever seen and the files' failures, as at process start. For tests.
void resetShaderReload();
