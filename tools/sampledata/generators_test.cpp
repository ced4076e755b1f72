// The sample world's generators: the same bytes on every run and in the
// build's archives, the music's format, picture labels only when asked for,
// the download pack's size; and the manifest reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/dzpack/dz_writer.h"
#include "tools/sampledata/manifest.h"
#include "tools/sampledata/test/sample_files.h"

namespace sample_test {
namespace {

class GeneratorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qvo-sample-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path generate(const std::string& name) {
    const fs::path stage = root_ / name;
    for (const char* tool : {QVO_LEVELGEN, QVO_ARTGEN, QVO_SOUNDGEN})
      EXPECT_EQ(std::system((std::string(tool) + " " + stage.string()).c_str()), 0) << tool;
    return stage;
  }

  fs::path root_;
};

TEST_F(GeneratorRun, TwoRunsGiveTheSameBytesAsTheBuildsOwn) {
  const auto first = tree(generate("first"));
  const auto second = tree(generate("second"));
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(first.size(), second.size());
  for (const auto& [path, bytes] : first) {
    const auto other = second.find(path);
    ASSERT_NE(other, second.end()) << path;
    EXPECT_TRUE(other->second == bytes) << path << " differs between two runs";
  }
  // The build's stage holds the same files, the hand-written XML besides.
  const auto built = tree(QVO_SAMPLE_STAGE);
  for (const auto& [path, bytes] : first) {
    const auto other = built.find(path);
    ASSERT_NE(other, built.end()) << path;
    EXPECT_TRUE(other->second == bytes) << path << " differs from the build's";
  }
}

// The build's stage holds what a run makes (above); its archives in the
// data folder hold the stage's files.
TEST(BuiltArchives, HoldTheStagedFiles) {
  const fs::path stage = QVO_SAMPLE_STAGE;
  for (const char* archive : {"level_xml", "sound", "track_content_2048", "GUI_2048_1536"}) {
    // Packed as dzpack packs: sorted paths, the LZ codec, one chunk a file.
    std::vector<dzpack::Entry> entries;
    for (const auto& [path, bytes] : tree(stage / archive))
      entries.push_back({path, std::vector<uint8_t>(bytes.begin(), bytes.end()), dzpack::Method::kLz, 0});
    std::map<int, std::vector<uint8_t>> parts;
    std::string error;
    ASSERT_TRUE(dzpack::BuildArchive(entries, {}, &parts, &error)) << error;
    const std::string packed(parts[0].begin(), parts[0].end());
    EXPECT_TRUE(packed == slurp(fs::path(QVO_DATA_DIR) / (std::string(archive) + ".dz"))) << archive;
  }
}

// Every piece of music is MPEG audio layer III at 22050 Hz, mono, from its
// first byte (no tag in front).
TEST(Music, IsMp3At22050HzMono) {
  int pieces = 0;
  for (const auto& [path, bytes] : tree(fs::path(QVO_SAMPLE_STAGE) / "sound")) {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".mp3") != 0) continue;
    ++pieces;
    ASSERT_GT(bytes.size(), 1000u) << path;
    const auto byte = [&bytes](size_t i) { return uint8_t(bytes[i]); };
    EXPECT_EQ(byte(0), 0xFF) << path;
    EXPECT_EQ(byte(1) & 0xE0, 0xE0) << path << ": frame sync";
    EXPECT_EQ(byte(1) >> 3 & 3, 2) << path << ": MPEG-2, whose rates are 22050, 24000 and 16000 Hz";
    EXPECT_EQ(byte(1) >> 1 & 3, 1) << path << ": layer III";
    EXPECT_EQ(byte(2) >> 2 & 3, 0) << path << ": 22050 Hz";
    EXPECT_EQ(byte(3) >> 6, 3) << path << ": mono";
  }
  EXPECT_EQ(pieces, 5);
}

// --labels writes each picture's name on it; by default no picture has one.
TEST_F(GeneratorRun, LabelsOnlyWhenAskedFor) {
  const fs::path labelled = root_ / "labelled";
  ASSERT_EQ(std::system((std::string(QVO_ARTGEN) + " --labels " + labelled.string()).c_str()), 0);
  const auto plain = tree(QVO_SAMPLE_STAGE);
  size_t differing = 0;
  for (const auto& [path, bytes] : tree(labelled)) {
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".png") != 0) continue;
    const auto other = plain.find(path);
    ASSERT_NE(other, plain.end()) << path;
    // A picture too small for a letter stays the same.
    differing += other->second != bytes;
  }
  EXPECT_GT(differing, 50u);
}

// The question before the download names the pack's size, "(3 mb)": the
// pack the build serves is that size, to the nearest megabyte.
TEST(TechnoPack, IsAsLargeAsTheDownloadQuestionSays) {
  constexpr double kMegabyte = 1024 * 1024;
  const double size = double(fs::file_size(QVO_TECHNO_PACK));
  EXPECT_GE(size, 2.5 * kMegabyte);
  EXPECT_LT(size, 3.5 * kMegabyte);
}

TEST(Manifest, ReadsItsThreeKindsAndRefusesAnythingElse) {
  const fs::path path = fs::temp_directory_path() / ("qvo-manifest-" + std::to_string(getpid()) + ".txt");
  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"# note\nfile a.png\n\nsheet s.plist\nframe f1.png\nframe f2.png\nkey ctrl_ok\n", true},
      {"frame orphan.png\n", false},    // a frame before any sheet
      {"file two words.png\n", false},  // names hold no spaces
      {"file\n", false},
      {"image a.png\n", false},
  };
  for (const Case& test : cases) {
    std::ofstream(path) << test.text;
    sampledata::Manifest manifest;
    std::string error;
    EXPECT_EQ(sampledata::readManifest(path.string(), &manifest, &error), test.ok) << test.text;
    if (test.ok) {
      EXPECT_EQ(manifest.files, std::vector<std::string>{"a.png"});
      ASSERT_EQ(manifest.sheets.size(), 1u);
      EXPECT_EQ(manifest.sheets[0].frames, (std::vector<std::string>{"f1.png", "f2.png"}));
      EXPECT_EQ(manifest.keys, std::vector<std::string>{"ctrl_ok"});
    } else {
      EXPECT_NE(error.find(":1: "), std::string::npos) << error;
    }
  }
  fs::remove(path);
  std::string error;
  sampledata::Manifest manifest;
  EXPECT_FALSE(sampledata::readManifest("/nonexistent/manifest.txt", &manifest, &error));
}

}  // namespace
}  // namespace sample_test
