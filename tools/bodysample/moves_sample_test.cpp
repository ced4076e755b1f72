// The frame writer's layout, and the sample moves library: what the
// default build wrote is what the writer writes now, and its data keeps
// the rules playback needs.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/bodysample/move_frame_file.h"
#include "tools/bodysample/moves_sample.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Two frames give a count of 2. Each frame then starts with the 0xAB byte and its point count, and
// the empty second frame is just those five bytes.
TEST(MoveFrameFileTest, FramesAreWrittenLittleEndianWithTheUnreadByte) {
  const Bytes bytes = bodysample::encodeMoveFrames({{{1.0f, 2.0f, 0.5f}}, {}}, 0xAB);
  const Bytes expected = {
      2, 0, 0, 0,                                         // two frames
      0xAB, 1, 0, 0, 0,                                   // unread byte, one point
      0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,     // 1.0, 2.0
      0x00, 0x00, 0x00, 0x3F,                             // 0.5
      0xAB, 0, 0, 0, 0,                                   // an empty frame
  };
  EXPECT_EQ(bytes, expected);
  // With no frames, only the four-byte zero count is written.
  EXPECT_EQ(bodysample::encodeMoveFrames({}), (Bytes{0, 0, 0, 0}));
}

// A missing file reads as empty, so a comparison with it fails instead of throwing.
Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The count check catches extra or missing files in the built folder. The byte check catches any
// file the writer would now write differently.
TEST(MovesSampleTest, TheBuiltSampleIsWhatTheWriterWritesNow) {
  const std::filesystem::path built = QVO_SAMPLE_ANIMATIONS_FOLDER;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(built)) {
    (void)entry;
    ++files;
  }
  const std::vector<bodysample::SampleFile> sample = bodysample::movesSampleFiles();
  EXPECT_EQ(files, sample.size()) << "files in " << built;
  for (const bodysample::SampleFile& file : sample)
    EXPECT_EQ(readFile(built / file.name), file.bytes) << file.name << " is stale: rebuild the sample";
}

// The XML's move elements are walked in order against sampleMoves, so their order must agree.
// ASSERT_LT stops the test before indexing past the list if the XML holds more moves. For Run's 8
// frames, every End must be at most 6.
TEST(MovesSampleTest, FourMovesOfIdZeroAndATrickWhoseIntervalsEndBeforeTheLastFrameButOne) {
  const std::vector<bodysample::SampleFile> sample = bodysample::movesSampleFiles();
  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(sample[0].bytes.data(), sample[0].bytes.size()));
  const pugi::xml_node moves = document.child("root").child("Moves");
  size_t index = 0;
  for (const pugi::xml_node& move : moves.children()) {
    ASSERT_LT(index, bodysample::sampleMoves().size());
    const bodysample::SampleMove& expected = bodysample::sampleMoves()[index++];
    EXPECT_STREQ(move.name(), expected.name);
    EXPECT_EQ(move.attribute("ID").as_int(), expected.id) << expected.name;
    EXPECT_STREQ(move.attribute("ItemName").value(), expected.itemName) << expected.name;
    EXPECT_STREQ(move.attribute("FileName").value(), expected.fileName) << expected.name;
    for (const pugi::xml_node& interval : move.children("Interval"))
      EXPECT_LE(interval.attribute("End").as_int(), expected.frameCount - 2) << expected.name;
  }
  EXPECT_EQ(index, 5u);
  // The trick names the item the tracks' trick triggers name, and Run
  // enters it by the down key.
  EXPECT_STREQ(moves.child("Flip").attribute("ItemName").value(), "TRICK_FLIP");
  // Each step yields an empty node when missing, and an empty node converts to false. The check
  // fails if the Keys with Key1 "3" or its Flip reaction is absent.
  EXPECT_TRUE(moves.child("Run").child("Interval").find_child_by_attribute("Keys", "Key1", "3").child("Reactions").child("Flip"));
}

TEST(MovesSampleTest, EveryFrameHoldsOnePointPerNode) {
  const std::vector<bodysample::SampleFile> sample = bodysample::movesSampleFiles();
  ASSERT_EQ(sample.size(), 1 + bodysample::sampleMoves().size());
  // The size check expects a 4-byte count and then, per frame, 1 skipped byte, a 4-byte point
  // count and 12 bytes per point. For n nodes, Run's 8 frames make 4 + 8 * (5 + 12n) bytes.
  const size_t nodes = bodysample::sampleNodeNames().size();
  for (size_t move = 0; move < bodysample::sampleMoves().size(); ++move) {
    const Bytes& bytes = sample[move + 1].bytes;
    const size_t frames = size_t(bodysample::sampleMoves()[move].frameCount);
    ASSERT_EQ(bytes.size(), 4 + frames * (5 + 12 * nodes)) << sample[move + 1].name;
    // Only the low byte of each little-endian count is compared, which holds while counts stay
    // below 256. The +1 in the next check skips a frame's unread byte to reach its point count.
    EXPECT_EQ(bytes[0], frames);
    for (size_t frame = 0; frame < frames; ++frame)
      EXPECT_EQ(bytes[4 + frame * (5 + 12 * nodes) + 1], nodes) << sample[move + 1].name << " frame " << frame;
  }
}

}  // namespace
