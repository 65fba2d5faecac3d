// GL access for the demo. Version 1.1 functions come from <GL/gl.h> and are called directly;
// every later entry point is listed once in KYLA_GL_ENTRY_POINTS and called through a typed
// wrapper in namespace gl that looks it up by name through the platform at each call:
//   gl::UseProgram(program);
// The pointer is never kept: a lookup per call is how the demo has always fetched them, and it
// keeps no state that a lost or re-made context could leave stale.
//
// The same list builds the test fake's table (tests/fakes/fake_platform.cpp), so an entry point
// added here without a fake does not build.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/platform.h"

// X(the entry point's pointer type, its name without the "gl" prefix)
#define KYLA_GL_ENTRY_POINTS(X)                          \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)               \
  X(PFNGLATTACHSHADERPROC, AttachShader)                 \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                     \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)           \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)           \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)           \
  X(PFNGLBUFFERDATAPROC, BufferData)                     \
  X(PFNGLCOMPILESHADERPROC, CompileShader)               \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)               \
  X(PFNGLCREATESHADERPROC, CreateShader)                 \
  X(PFNGLCREATESHADERPROGRAMVPROC, CreateShaderProgramv) \
  X(PFNGLDEBUGMESSAGECALLBACKPROC, DebugMessageCallback) \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)               \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)     \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)               \
  X(PFNGLDELETESHADERPROC, DeleteShader)                 \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)     \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D) \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                     \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)             \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)           \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)           \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)       \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                 \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)         \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                   \
  X(PFNGLISFRAMEBUFFERPROC, IsFramebuffer)               \
  X(PFNGLISPROGRAMPROC, IsProgram)                       \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                   \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                 \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                       \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                     \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)

// One entry point: its GL name and a call operator with the entry point's own parameter types.
template <typename Proc>
struct GLEntryPoint;

template <typename Result, typename... Parameters>
struct GLEntryPoint<Result(APIENTRY*)(Parameters...)> {
  using Proc = Result(APIENTRY*)(Parameters...);
  const char* name;
  Result operator()(Parameters... arguments) const {
    return reinterpret_cast<Proc>(platformGLProc(name))(arguments...);
  }
};

namespace gl {
#define KYLA_GL_DECLARE_ENTRY_POINT(proc, name) inline constexpr GLEntryPoint<proc> name{"gl" #name};
KYLA_GL_ENTRY_POINTS(KYLA_GL_DECLARE_ENTRY_POINT)
#undef KYLA_GL_DECLARE_ENTRY_POINT
}  // namespace gl
