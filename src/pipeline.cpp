#include "pipeline.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kLogCapacity = 2048;

// A target as the passes read it: clamped at the edges, mipmapped, RGBA8, with a framebuffer.
void createTarget(GLuint& texture, GLuint& framebuffer, FrameSize size) {
  glGenTextures(1, &texture);
  gl::GenFramebuffers(1, &framebuffer);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Allocates the mip chain once so that the texture is complete under the mipmapped filter.
  gl::GenerateMipmap(GL_TEXTURE_2D);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

void createTargets(Pipeline& p) {
  for (int j = 0; j < 3; ++j) createTarget(p.targets[j], p.framebuffers[j], p.size);
  if (p.frameTarget) createTarget(p.frameTarget, p.postFramebuffer, p.size);
}

void deleteTargets(Pipeline& p) {
  gl::DeleteFramebuffers(3, p.framebuffers);
  glDeleteTextures(3, p.targets);
  if (!p.frameTarget) return;
  gl::DeleteFramebuffers(1, &p.postFramebuffer);
  glDeleteTextures(1, &p.frameTarget);
}

GLuint createProgram(const char* source) {
  return gl::CreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &source);
}

// Builds the programs from the sources with R set to the pipeline's size, then checks each source.
void createPrograms(Pipeline& p, const char* const (&sources)[kShaderSourceCount]) {
  std::string texts[kShaderSourceCount];
  for (int slot = 0; slot < kShaderSourceCount; ++slot) {
    if (sourceAtFrameSize(sources[slot], p.size, texts[slot])) continue;
    texts[slot] = sources[slot];
    platformMessageBox((std::string("a shader source has no line '") + kFrameSizeLine +
                        "' to set the frame's size in; it is drawn as it is")
                           .c_str());
  }
  // Built in the table's order, as the compile checks below run.
  for (int slot = 0; slot < kShaderSourceCount; ++slot) p.programs[slot] = createProgram(texts[slot].c_str());
  for (const std::string& text : texts) checkShaderCompiles(text.c_str());
}

void deletePrograms(Pipeline& p) {
  for (GLuint program : p.programs) gl::DeleteProgram(program);
}

// One row of the schedule in pipeline.h for parity k: the unit made active and the target bound
// on it, where the pass draws, its program, and the texture units its two samplers read.
struct PassBinding {
  int activeUnit;
  GLuint framebuffer;
  int boundTarget;  // index into Pipeline::targets
  GLuint program;
  GLint firstSamplerUnit;
  GLint secondSamplerUnit;
};

PassBinding bindingOf(const Pipeline& p, Pass pass) {
  const int k = p.parity;
  const GLuint* programs = p.programs;
  switch (pass) {
    case Pass::Scene: return {1 - k, p.framebuffers[k], 1 - k, programs[kSceneSource], 1 - k, kGatherTarget};
    case Pass::Gather: return {k, p.framebuffers[kGatherTarget], k, programs[kGatherSource], k, 1 - k};
    case Pass::Post: break;
  }
  return {kGatherTarget, p.postFramebuffer, kGatherTarget, programs[kPostSource], kGatherTarget, k};
}

// Binds a pass's state in the fixed order: active unit, framebuffer, texture, program; then the
// viewport, which the window's size would set otherwise.
void bindPass(const Pipeline& p, const PassBinding& b) {
  gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(b.activeUnit));
  gl::BindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
  glBindTexture(GL_TEXTURE_2D, p.targets[b.boundTarget]);
  gl::UseProgram(b.program);
  glViewport(0, 0, p.size.width, p.size.height);
}

// Sets the three uniforms and draws the full-screen rectangle.
void setUniformsAndDraw(std::int32_t ms, const PassBinding& b) {
  gl::Uniform1i(kFrameTimeLocation, ms);
  gl::Uniform1i(kFirstSamplerLocation, b.firstSamplerUnit);
  gl::Uniform1i(kSecondSamplerLocation, b.secondSamplerUnit);
  glRects(-1, -1, 1, 1);
}

}  // namespace

void setUpPipeline(Pipeline& p, const char* const (&sources)[kShaderSourceCount], FrameSize size) {
  if (!p.sound.textures[0]) createSoundTextures(p.sound);
  p.size = size;
  createTargets(p);
  createPrograms(p, sources);
}

void resizePipelineEmpty(Pipeline& p, const char* const (&sources)[kShaderSourceCount], FrameSize size) {
  deleteTargets(p);
  deletePrograms(p);
  p.parity = 0;
  setUpPipeline(p, sources, size);
}

void resizePipelineKeepingContent(Pipeline& p, const char* const (&sources)[kShaderSourceCount], FrameSize size) {
  GLuint targets[3] = {};
  GLuint framebuffers[3] = {};
  for (int j = 0; j < 3; ++j) {
    createTarget(targets[j], framebuffers[j], size);
    // A scaled copy of what the target holds, so the echo read from it goes on at the new size.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, p.framebuffers[j]);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffers[j]);
    gl::BlitFramebuffer(0, 0, p.size.width, p.size.height, 0, 0, size.width, size.height, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
  }
  const bool ownFrame = p.frameTarget != 0;
  deleteTargets(p);
  std::copy(std::begin(targets), std::end(targets), p.targets);
  std::copy(std::begin(framebuffers), std::end(framebuffers), p.framebuffers);
  p.frameTarget = 0;
  p.size = size;
  if (ownFrame) drawIntoOwnFrame(p);
  deletePrograms(p);
  createPrograms(p, sources);
}

void drawIntoOwnFrame(Pipeline& p) {
  if (!p.frameTarget) createTarget(p.frameTarget, p.postFramebuffer, p.size);
}

FrameSize largestFrameSize() {
  GLint texture = 0;
  GLint viewport[2] = {};
  GLint renderbuffer = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  return {std::min({texture, viewport[0], renderbuffer}), std::min({texture, viewport[1], renderbuffer})};
}

void resetTargets(Pipeline& p) {
  deleteTargets(p);
  createTargets(p);
  p.parity = 0;
}

void releasePipeline(Pipeline& p) {
  deleteTargets(p);
  deletePrograms(p);
  deleteSoundTextures(p.sound);
  p = Pipeline{};
}

GLuint buildLinkedProgram(const char* source, std::string* log) {
  const GLuint program = createProgram(source);
  GLint linked = 0;
  if (program) gl::GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked) return program;
  char text[kLogCapacity] = {};
  if (program) gl::GetProgramInfoLog(program, kLogCapacity - 1, nullptr, text);
  gl::DeleteProgram(program);
  if (log) *log = text;
  return 0;
}

bool checkShaderCompiles(const char* source, std::string* log) {
  const GLuint shader = gl::CreateShader(GL_FRAGMENT_SHADER);
  gl::ShaderSource(shader, 1, &source, nullptr);
  gl::CompileShader(shader);
  GLint compiled = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) {
    gl::DeleteShader(shader);
    return true;
  }
  char text[kLogCapacity] = {};
  gl::GetShaderInfoLog(shader, kLogCapacity - 1, nullptr, text);
  gl::DeleteShader(shader);
  if (log)
    *log = text;
  else
    platformMessageBox(text);
  return false;
}

void drawPass(const Pipeline& p, Pass pass, std::int32_t ms) {
  const PassBinding binding = bindingOf(p, pass);
  bindPass(p, binding);
  setUniformsAndDraw(ms, binding);
}

std::int32_t drawFrame(Pipeline& p, const std::function<std::int32_t()>& readMs) {
  // The position is read here, inside the frame with the scene pass already bound, rather than
  // before the frame starts, which would look tidier: this is the demo's own order of calls, and
  // the latest read gives the time nearest to the drawing. It is the frame's only read, so the
  // three passes and the sound textures share it.
  const PassBinding scene = bindingOf(p, Pass::Scene);
  bindPass(p, scene);
  const std::int32_t ms = readMs();
  updateSoundTextures(p.sound, ms, scene.activeUnit);
  setUniformsAndDraw(ms, scene);
  drawPass(p, Pass::Gather, ms);
  drawPass(p, Pass::Post, ms);
  return ms;
}

void advanceParity(Pipeline& p) { p.parity = 1 - p.parity; }

void presentFrame(Pipeline& p) {
  platformSwapBuffers();
  advanceParity(p);
}
