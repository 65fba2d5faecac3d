// Reload on save in the editing build, on the fake platform: the folder watch's changes settle
// into one rebuild of each changed file, and a broken save is reported on standard error, never
// in a box, with the running program kept.
#include <gtest/gtest.h>

#include <string>

#include "edit_frame.h"
#include "fakes/fake_platform.h"
#include "shader_reload.h"
#include "support/scratch_shader_tree.h"

namespace {

constexpr char kShader[] = "#version 430\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n";

class EditWatch : public ::testing::Test {
 protected:
  void SetUp() override {
    resetFakePlatform();
    resetShaderReload();
    for (const ShaderTableRow& row : kShaderTable) tree.write(row.file, kShader);
    fakePlatform().milliseconds = 5000;
    scene = 101;
    post = 102;
    gather = 103;
    ASSERT_TRUE(startShaderWatch(watch));
    EXPECT_EQ(fakePlatform().watchedFolders, std::vector<std::string>{kDefaultShaderFolder});
  }
  // One frame's reload, `later` ms after the previous one, with these changes queued.
  void frame(std::uint32_t later, std::vector<std::string> changes = {}) {
    fakePlatform().milliseconds += later;
    for (std::string& change : changes) fakePlatform().folderChanges.push_back(change);
    reloadChangedShaders(watch, pipeline);
  }
  int builds() { return fakePlatform().glCalls["glCreateShaderProgramv"]; }

  ScratchShaderTree tree;
  Pipeline pipeline;
  GLuint& scene = pipeline.programs[kSceneSource];
  GLuint& post = pipeline.programs[kPostSource];
  GLuint& gather = pipeline.programs[kGatherSource];
  ShaderWatch watch;
};

// An editor's save: write a temporary file, write the file, rename the temporary over it, a
// backup on the side. One rebuild follows, of that file only, once the writes have settled.
TEST_F(EditWatch, SeveralWritesOfAFileGiveOneRebuildOfItsProgram) {
  frame(16, {".post.frag.swp", "post.frag", "post.frag~"});
  frame(50, {"post.frag", "post.frag"});
  frame(100);
  EXPECT_EQ(builds(), 0) << "rebuilt before the writes settled";
  frame(60);
  EXPECT_EQ(builds(), 1);
  EXPECT_NE(post, 102u);
  EXPECT_EQ(scene, 101u);
  EXPECT_EQ(gather, 103u);
  frame(1000);
  EXPECT_EQ(builds(), 1) << "a settled save is rebuilt once";

  frame(16, {"gather.frag", "fragment.frag"});
  frame(kSaveSettleMilliseconds);
  EXPECT_EQ(builds(), 3);
  EXPECT_NE(scene, 101u);
  EXPECT_NE(gather, 103u);
  EXPECT_TRUE(fakePlatform().messageBoxes.empty());
  EXPECT_TRUE(fakePlatform().sleeps.empty()) << "a saved file needs no wait: it was closed";
}

TEST_F(EditWatch, ABrokenSaveGoesToStandardErrorAndKeepsTheRunningProgram) {
  fakePlatform().nextCompileFails = true;
  fakePlatform().compileLog = "0:3(17): error: `colour' undeclared\n";
  testing::internal::CaptureStderr();
  frame(16, {"post.frag"});
  frame(kSaveSettleMilliseconds);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "../src/shaders/post.frag:3:17: error: `colour' undeclared\n");
  EXPECT_EQ(post, 102u);
  EXPECT_TRUE(fakePlatform().messageBoxes.empty());
  EXPECT_EQ(shaderError(), "../src/shaders/post.frag:3:17: error: `colour' undeclared");
  EXPECT_EQ(fakePlatform().glCalls["glDeleteShader"], fakePlatform().glCalls["glCreateShader"])
      << "the shader that failed to compile is deleted too";

  tree.remove("gather.frag");
  testing::internal::CaptureStderr();
  frame(16, {"gather.frag"});
  frame(kSaveSettleMilliseconds);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read shader '../src/shaders/gather.frag'"),
            std::string::npos);
  EXPECT_EQ(shaderError(), "../src/shaders/post.frag:3:17: error: `colour' undeclared") << "post's error comes first";

  // A driver that fails a compile without a message.
  fakePlatform().nextCompileFails = true;
  fakePlatform().compileLog = "";
  testing::internal::CaptureStderr();
  frame(16, {"post.frag"});
  frame(kSaveSettleMilliseconds);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "../src/shaders/post.frag: error: does not compile (the driver gave no message)\n");
  EXPECT_EQ(post, 102u);

  frame(16, {"post.frag"});
  frame(kSaveSettleMilliseconds);
  EXPECT_NE(post, 102u) << "a good save takes effect";
  EXPECT_EQ(shaderError(), "kyla: cannot read shader '../src/shaders/gather.frag': No such file or directory");
  tree.write("gather.frag", kShader);
  frame(16, {"gather.frag"});
  frame(kSaveSettleMilliseconds);
  EXPECT_EQ(shaderError(), "");
  EXPECT_TRUE(fakePlatform().messageBoxes.empty());
}

TEST_F(EditWatch, NothingIsRebuiltWithTheWatchOff) {
  watch.on = false;
  frame(16, {"post.frag"});
  frame(1000);
  EXPECT_EQ(builds(), 0);
}

}  // namespace
