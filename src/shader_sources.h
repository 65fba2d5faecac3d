// The three GLSL programs, embedded at build time from src/shaders/.
//
// KYLA_SHADER_TABLE is the one list of them: each row names a program's slot, its file in
// src/shaders/ and the program's name in messages. The build reads the file names from these rows
// (CMakeLists.txt) to embed the sources in this order, and everything else indexes by slot:
// the embedded texts, the pipeline's programs, the reload's files. A row is one line of the form
// below, so that the build can find it.
#pragma once

// X(slot, file in src/shaders/, program)
#define KYLA_SHADER_TABLE(X)                  \
  X(kSceneSource, "fragment.frag", "scene")   \
  X(kPostSource, "post.frag", "post")         \
  X(kGatherSource, "gather.frag", "gather")

enum ShaderSlot {
#define KYLA_SHADER_SLOT(slot, file, program) slot,
  KYLA_SHADER_TABLE(KYLA_SHADER_SLOT)
#undef KYLA_SHADER_SLOT
  kShaderSourceCount
};

struct ShaderTableRow {
  const char* file;     // in src/shaders/, such as "fragment.frag"
  const char* program;  // the program's name in messages, such as "scene"
};

// The table's rows, indexed by ShaderSlot.
inline constexpr ShaderTableRow kShaderTable[kShaderSourceCount] = {
#define KYLA_SHADER_ROW(slot, file, program) {file, program},
    KYLA_SHADER_TABLE(KYLA_SHADER_ROW)
#undef KYLA_SHADER_ROW
};

// The files' NUL-terminated texts, indexed by ShaderSlot, in the data section ".shader".
extern const char* shaderSources[kShaderSourceCount];
