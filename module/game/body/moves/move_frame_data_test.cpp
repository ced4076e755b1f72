// Move frame files read through the host's file API: the layout, the y
// turned round, and damaged files refused whole without reading past them.
#include <gtest/gtest.h>

#include <cstring>

#include "module/game/body/moves/move.h"
#include "module/game/body/moves/test/moves_test_fixture.h"
#include "tools/bodysample/move_frame_file.h"

namespace {

using Bytes = std::vector<uint8_t>;
using bodysample::encodeMoveFrames;
using bodysample::FramePoints;

// The refusal log line is these two parts around the file name.
const std::string kDamaged = "Move frame file ";
const std::string kRefused = " is cut short or damaged; the move keeps no frames";

class MoveFrameDataTest : public MovesTest {
 protected:
  // The value's bytes in the host's own order.
  static Bytes int32Bytes(int32_t value) {
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
  }
  static Bytes concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  }
};

TEST_F(MoveFrameDataTest, FramesAreReadInFileOrderWithYTurnedRound) {
  const struct {
    const char* what;
    Bytes file;
    std::vector<std::vector<Point3F>> frames;
  } cases[] = {
      {"no frames", encodeMoveFrames({}), {}},
      {"a negative frame count", int32Bytes(-3), {}},
      {"one point", encodeMoveFrames({{{1.0f, 2.0f, 0.5f}}}), {{{1.0f, -2.0f, 0.5f}}}},
      {"any unread byte", encodeMoveFrames({{{1.0f, 2.0f, 0.5f}}}, 0xFF), {{{1.0f, -2.0f, 0.5f}}}},
      {"an empty frame counts",
       encodeMoveFrames({{{1, 1, 0}, {2, -2, 0}}, {}, {{3, 0, 0}}}),
       {{{1, -1, 0}, {2, 2, 0}}, {}, {{3, -0.0f, 0}}}},
      {"bytes after the last frame", concat(encodeMoveFrames({{{4, 5, 6}}}), {9, 9, 9}), {{{4, -5, 6}}}},
  };
  for (const auto& c : cases) {
    putFile("m.bin", c.file);
    Move move("m");
    move.loadFrames("m.bin");
    ASSERT_EQ(move.frameCount(), int32_t(c.frames.size())) << c.what;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      ASSERT_EQ(move.frames()[f].size(), c.frames[f].size()) << c.what << " frame " << f;
      for (size_t p = 0; p < c.frames[f].size(); ++p) {
        const Point3F& got = move.frames()[f][p];
        const Point3F& want = c.frames[f][p];
        EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z)
            << c.what << " frame " << f << " point " << p;
      }
    }
  }
  // Good files log nothing, and each file is closed after reading.
  EXPECT_TRUE(logLines().empty());
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(MoveFrameDataTest, TheFileIsOpenedForBinaryReading) {
  putFile("run.bin", encodeMoveFrames({{{0, 0, 0}}}));
  Move("Run").loadFrames("run.bin");
  // Exactly one open, of the named file, in mode rb.
  ASSERT_EQ(host().openRequests.size(), 1u);
  EXPECT_EQ(host().openRequests[0], (std::pair<std::string, std::string>{"run.bin", "rb"}));
}

// A missing file is not counted as damaged: there is no log line, and the end frame set to 5 falls
// to 0 with no frames.
TEST_F(MoveFrameDataTest, AMissingFileLeavesNoFramesAndTheEndFrameAt0) {
  Move move("m");
  move.setEndFrame(5);
  move.loadFrames("missing.bin");
  EXPECT_EQ(move.frameCount(), 0);
  EXPECT_EQ(move.effectiveEndFrame(), 0);
  EXPECT_TRUE(logLines().empty());
}

TEST_F(MoveFrameDataTest, ADamagedFileIsRefusedWholeWithALogLine) {
  const Bytes good = encodeMoveFrames({{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}}});
  const Bytes onePointHead = {0, 1, 0, 0, 0};
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"shorter than the count", {1, 0, 0}},
      {"cut after the count", int32Bytes(2)},
      {"cut inside a frame head", concat(int32Bytes(1), {0, 1, 0})},
      {"cut inside a point", concat(concat(int32Bytes(1), onePointHead), Bytes(8, 0))},
      {"cut inside the second frame", Bytes(good.begin(), good.end() - 1)},
      {"a negative point count", concat(int32Bytes(1), concat({0}, int32Bytes(-1)))},
      {"a point count past the end", concat(int32Bytes(1), concat({0}, int32Bytes(0x7FFFFFFF)))},
      {"a billion frames", concat(int32Bytes(1000000000), Bytes(good.begin() + 4, good.end()))},
  };
  for (const auto& c : cases) {
    // Each case first loads a good file of two frames, so the refused load is seen to drop frames
    // already held.
    host().output.clear();
    putFile("bad.bin", good);
    Move move("m");
    move.loadFrames("bad.bin");
    ASSERT_EQ(move.frameCount(), 2);
    putFile("bad.bin", c.file);
    move.loadFrames("bad.bin");
    EXPECT_EQ(move.frameCount(), 0) << c.what;
    EXPECT_EQ(logLines(), std::vector<std::string>{kDamaged + "bad.bin" + kRefused}) << c.what;
  }
  // Refused files are closed too.
  EXPECT_TRUE(host().openFiles.empty());
}

// A read that delivers no bytes.
int32_t shortRead(void*, int32_t, int32_t, qvoFile) { return 0; }

TEST_F(MoveFrameDataTest, AShortReadIsRefusedToo) {
  // The host's read entry is replaced and bound before the file is put, so the load sees a short
  // read of a good file.
  host().replaced["qvoFileRead"] = reinterpret_cast<void*>(shortRead);
  host().bind();
  putFile("run.bin", encodeMoveFrames({{{0, 0, 0}}}));
  Move move("Run");
  move.loadFrames("run.bin");
  EXPECT_EQ(move.frameCount(), 0);
  EXPECT_EQ(logLines(), std::vector<std::string>{kDamaged + "run.bin" + kRefused});
}

}  // namespace
