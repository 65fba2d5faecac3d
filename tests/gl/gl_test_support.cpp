/*
 * Gives the GL tests one shared headless context, shader sources read from the source tree, built
 * programs and mipmapped float textures. renderRegion runs a fragment program over the full frame,
 * scissored to a region, and reads that region back as floats. Each helper that touches GL first
 * calls ensureHeadlessContext, so tests can call them in any order. The render targets of
 * renderRegion live in statics for the rest of the process.
 */
#include "gl/gl_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "demo.h"

void ensureHeadlessContext() {
  // The display is opened once per process. Later calls only repeat the assertion, so a failed
  // open fails every test that needs the context.
  static const bool opened = [] {
    return platformOpenDisplay(displayMode);
  }();
  ASSERT_TRUE(opened) << "no headless GL 4.3 compatibility context";
}

std::string shaderSourceFile(const char* name) {
  std::ifstream file(std::string(KYLA_SOURCE_DIR) + "/src/shaders/" + name, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read src/shaders/" << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string withTestMain(const std::string& source, const std::string& testMain) {
  // rfind takes the last main. If there is none, substr(0, npos) keeps the whole source and the
  // test main is appended after it.
  const auto at = source.rfind("void main(");
  EXPECT_NE(at, std::string::npos) << "the source has no main";
  return source.substr(0, at) + testMain;
}

GLuint buildFragmentProgram(const std::string& source) {
  ensureHeadlessContext();
  std::string log;
  const GLuint program = buildLinkedProgram(source.c_str(), &log);
  // A failed build is a non-fatal failure and returns 0, which callers check with ASSERT_NE.
  if (!program) ADD_FAILURE() << "program did not build:\n" << log;
  return program;
}

GLuint makeTexture(int width, int height, const std::vector<float>& rgba, GLenum internalFormat) {
  ensureHeadlessContext();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // This trilinear min filter needs the mipmaps generated below, or the texture is incomplete and
  // samples as (0, 0, 0, 1).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA, GL_FLOAT,
               rgba.data());
  gl::GenerateMipmap(GL_TEXTURE_2D);
  return texture;
}

GLuint flatImage(std::array<float, 4> rgba) {
  std::vector<float> texels;
  for (int n = 0; n < 4 * 4; ++n) texels.insert(texels.end(), rgba.begin(), rgba.end());
  return makeTexture(4, 4, texels);
}

std::vector<float> renderRegion(GLuint program, int ms, GLuint unit1, GLuint unit2, Region region,
                                GLenum targetFormat) {
  ensureHeadlessContext();
  // One target per format, made on first use.
  static GLuint targets[2] = {};
  static GLuint framebuffers[2] = {};
  // Every format other than GL_RGBA8 shares the RGBA32F target, which keeps values above 1
  // unclamped, such as the gather pass's alpha of 3.
  const int which = targetFormat == GL_RGBA8 ? 1 : 0;
  GLuint& target = targets[which];
  GLuint& framebuffer = framebuffers[which];
  if (!target) {
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(targetFormat == GL_RGBA8 ? GL_RGBA8 : GL_RGBA32F), kFullFrameWidth,
                 kFullFrameHeight, 0, GL_RGBA, GL_FLOAT, nullptr);
    gl::GenFramebuffers(1, &framebuffer);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  }
  const GLuint units[2] = {unit1, unit2};
  // The program's samplers at locations 1 and 2 are set to units 1 and 2 below. Unit 0 is made
  // active again afterwards.
  for (int unit = 1; unit <= 2; ++unit) {
    gl::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, units[unit - 1]);
  }
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, kFullFrameWidth, kFullFrameHeight);
  glEnable(GL_SCISSOR_TEST);
  // Only the region is written. The full-frame viewport keeps gl_FragCoord in full-frame pixels,
  // and the rest of the target keeps earlier contents.
  glScissor(region.x, region.y, region.width, region.height);
  gl::UseProgram(program);
  gl::Uniform1i(0, ms);
  gl::Uniform1i(1, 1);
  gl::Uniform1i(2, 2);
  glRects(-1, -1, 1, 1);
  glDisable(GL_SCISSOR_TEST);
  std::vector<float> pixels(static_cast<std::size_t>(region.width) * region.height * 4);
  // Rows come back bottom first, with index (row * width + column) * 4 + channel.
  glReadPixels(region.x, region.y, region.width, region.height, GL_RGBA, GL_FLOAT, pixels.data());
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  return pixels;
}
