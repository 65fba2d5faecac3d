// kyla-edit's render scale on the real driver, with the demo's own shaders: the frame drawn at a
// step is the pipeline's frame of that size, and a step change carries the echo over.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "demo.h"
#include "edit_view.h"
#include "fakes/fake_media.h"
#include "gl/gl_test_support.h"
#include "platform/headless.h"
#include "shader_reload.h"
#include "support/scratch_shader_tree.h"

namespace {

constexpr double kLitSeconds = 30;  // a moment where the picture and its echo are bright

std::vector<std::uint8_t> readOwnFrame(const Pipeline& pipeline) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pipeline.size.width) * pipeline.size.height * 4);
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, pipeline.postFramebuffer);
  glReadPixels(0, 0, pipeline.size.width, pipeline.size.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

double meanLevel(const std::vector<std::uint8_t>& pixels) {
  double sum = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
  return sum / static_cast<double>(pixels.size() / 4 * 3);
}

class EditScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureHeadlessContext();
    resetFakeMedia();
    resetShaderReload();
    fakeMedia().duration = 120;
    ASSERT_EQ(player.open("probe.wav"), kMediaOk);
    fakeMedia().position = kLitSeconds;
  }
  void TearDown() override {
    releasePipeline(pipeline);
  }
  // The frame in the pipeline's own frame, before it is scaled into the window.
  std::vector<std::uint8_t> drawLiveFrame(EditView& view) {
    drawEditFrame(view, pipeline, player, transport);
    return readOwnFrame(pipeline);
  }

  Pipeline pipeline;
  SoundtrackPlayer player;
  Transport transport;
};

TEST_F(EditScaleTest, AQuarterScaleFrameIsThePipelinesFrameOfThatSize) {
  setUpPipeline(pipeline, shaderSources, startingFrameSize({false, 3}));
  EditView view;
  setUpEditView(view, pipeline, {false, 3}, player);
  ASSERT_EQ(pipeline.size, (FrameSize{480, 270}));
  const std::vector<std::uint8_t> edited = drawLiveFrame(view);

  Pipeline sized;
  setUpPipeline(sized, shaderSources, {480, 270});
  drawIntoOwnFrame(sized);
  drawFrameAt(sized, playerTime(player));
  const std::vector<std::uint8_t> expected = readOwnFrame(sized);
  releasePipeline(sized);
  EXPECT_GT(meanLevel(expected), 4.0) << "the moment should be lit";
  EXPECT_TRUE(edited == expected) << "kyla-edit's 1/4 frame differs from the 480x270 frame";
}

// `[` steps from 1/4 to 1/6: the targets keep their picture at the new size, so the first frame
// after the change is about as bright as the one before; from emptied targets it is much darker.
TEST_F(EditScaleTest, AStepChangeCarriesTheTargetsOver) {
  setUpPipeline(pipeline, shaderSources, startingFrameSize({false, 3}));
  EditView view;
  setUpEditView(view, pipeline, {false, 3}, player);
  for (int frame = 0; frame < 6; ++frame) drawLiveFrame(view);
  const double before = meanLevel(drawLiveFrame(view));

  applyScaleKeys(view.scale, pipeline, player, {{Key::LeftBracket}, {}});
  ASSERT_EQ(pipeline.size, (FrameSize{320, 180}));
  const double carried = meanLevel(drawLiveFrame(view));

  resetTargets(pipeline);
  const double emptied = meanLevel(drawLiveFrame(view));
  EXPECT_GT(before, 4.0) << "the moment should be lit";
  // Measured here: 63 before, 55 carried over, 32 from emptied targets.
  EXPECT_NEAR(carried, before, before * 0.2) << "emptied targets give " << emptied;
  EXPECT_LT(emptied, carried * 0.75) << "the echo should show in the frame";
}

// A saved file builds at the running frame's size, and a later step change rebuilds the saved
// text, not the embedded one: a post pass painting x / R.x in red reaches full red at the right
// edge at 1/4 and, after [, at 1/6 (at R = 1920 it would reach a quarter).
TEST_F(EditScaleTest, ASavedFileBuildsAtTheRunningSizeAndKeepsItAcrossAStep) {
  ScratchShaderTree tree;
  tree.write("post.frag", std::string("#version 430\nout vec4 o;\n") + kFrameSizeLine +
                              "\nvoid main() { o = vec4(gl_FragCoord.xy / R, 0.0, 1.0); }\n");
  setUpPipeline(pipeline, shaderSources, startingFrameSize({false, 3}));
  EditView view;
  setUpEditView(view, pipeline, {false, 3}, player);
  reloadShaderFile(kPostSource, pipeline.programs[kPostSource], pipeline.size);
  ASSERT_EQ(shaderError(), "");
  const auto redAtRightEdge = [&] {
    const std::vector<std::uint8_t> frame = drawLiveFrame(view);
    return static_cast<int>(frame[static_cast<std::size_t>(pipeline.size.width - 1) * 4]);
  };
  EXPECT_GE(redAtRightEdge(), 253) << "at 1/4";

  applyScaleKeys(view.scale, pipeline, player, {{Key::LeftBracket}, {}});
  ASSERT_EQ(pipeline.size, (FrameSize{320, 180}));
  EXPECT_GE(redAtRightEdge(), 253) << "at 1/6";
}

}  // namespace
