// bodysample writes the same bytes on every run: the body description and
// two images the skin can use.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each file must exist and be nonempty after a run, and both runs must match byte for byte. The
// list covers the lightning sheets and their images as well as the body and the two skin images.
const char* const kFiles[] = {"0.xml",
                              "circle.png",
                              "rect.png",
                              "lightning_hands.plist",
                              "lightning_hands.png",
                              "lightning_paraliz_v2.plist",
                              "lightning_paraliz_v2.png",
                              "lightning_expl_v2.plist",
                              "lightning_expl_v2.png"};

// A missing file fails to open and yields an empty string, which the nonempty check then catches.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// std::system returns a wait status, decoded here into the exit code. -1 stands for a run that did
// not exit normally, for example one killed by a signal. The folder is single-quoted for the
// shell, and stderr is discarded.
int runInto(const fs::path& folder) {
  const int status = std::system((std::string(QVO_BODYSAMPLE) + " '" + folder.string() + "' 2>/dev/null").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets a fresh directory, and TearDown deletes it with everything the tool wrote.
class BodySampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bodysample_XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string's own buffer, so root_ is taken from the
    // pattern afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// Decoded RGBA pixels of a PNG file, with its size.
struct Image {
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Pixels are four bytes with alpha last. For example, (2, 1) at width 50 is byte (50 + 2) * 4 +
  // 3 = 211. There is no bounds check, so callers assert the size first.
  uint8_t alpha(png_uint_32 x, png_uint_32 y) const { return rgba[(y * width + x) * 4 + 3]; }
  uint8_t red(png_uint_32 x, png_uint_32 y) const { return rgba[(y * width + x) * 4]; }
};

// On failure at either step, width and height stay 0, so the tests' size asserts fail before any
// pixel is read. Setting format to RGBA before the finish makes libpng convert any source layout
// to four bytes per pixel.
Image decode(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Image out;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return out;
  out.width = image.width;
  out.height = image.height;
  return out;
}

TEST_F(BodySampleTest, TwoRunsWriteTheSameBytes) {
  fs::create_directory(root_ / "a");
  fs::create_directory(root_ / "b");
  ASSERT_EQ(runInto(root_ / "a"), 0);
  ASSERT_EQ(runInto(root_ / "b"), 0);
  for (const char* name : kFiles) {
    const std::string first = readAll(root_ / "a" / name);
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(first, readAll(root_ / "b" / name)) << name;
  }
}

TEST_F(BodySampleTest, TheImagesAreAWhiteDiscAndAWhiteRectangle) {
  ASSERT_EQ(runInto(root_), 0);
  const Image circle = decode(readAll(root_ / "circle.png"));
  ASSERT_EQ(circle.width, 50u);
  ASSERT_EQ(circle.height, 50u);
  EXPECT_EQ(circle.alpha(25, 25), 255);
  EXPECT_EQ(circle.red(25, 25), 255);
  // The mirror holds because x = 0 samples at -199 to -193 eighths from the centre and x = 49
  // samples at 193 to 199.
  EXPECT_EQ(circle.alpha(0, 25), circle.alpha(49, 25)) << "symmetric across";
  EXPECT_EQ(circle.alpha(25, 0), circle.alpha(25, 49)) << "symmetric up and down";
  EXPECT_EQ(circle.alpha(0, 0), 0) << "clear outside the disc";
  // All samples of pixel (6, 6) lie outside, the nearest at 2 * 145² = 42050 > 200² eighths. Pixel
  // (8, 8)'s farthest sample gives 2 * 135² = 36450, which is inside.
  EXPECT_EQ(circle.alpha(6, 6), 0);
  EXPECT_EQ(circle.alpha(8, 8), 255) << "inside: (8.5 - 25)^2 * 2 < 25^2";
  const Image rect = decode(readAll(root_ / "rect.png"));
  ASSERT_EQ(rect.width, 100u);
  ASSERT_EQ(rect.height, 50u);
  // Checks the corners and the middle column of the top and bottom rows.
  for (png_uint_32 y : {0u, 49u})
    for (png_uint_32 x : {0u, 50u, 99u}) {
      EXPECT_EQ(rect.alpha(x, y), 255);
      EXPECT_EQ(rect.red(x, y), 255);
    }
}

TEST_F(BodySampleTest, EachLightningSheetListsOneFrameOverItsImage) {
  ASSERT_EQ(runInto(root_), 0);
  for (const char* name : {"lightning_hands", "lightning_paraliz_v2", "lightning_expl_v2"}) {
    const std::string sheet = readAll(root_ / (std::string(name) + ".plist"));
    EXPECT_NE(sheet.find(std::string("<key>") + name + "_1.png</key>"), std::string::npos) << name;
    EXPECT_EQ(sheet.find("_2.png"), std::string::npos) << name;
    // A failed decode gives width 0, so a broken image fails here as well.
    EXPECT_EQ(decode(readAll(root_ / (std::string(name) + ".png"))).width, 32u) << name;
  }
}

TEST_F(BodySampleTest, AFolderThatCannotBeWrittenFailsAndNoFolderIsAUsageError) {
  // The tool does not create the folder, so a missing one must give exit status 1.
  EXPECT_EQ(runInto(root_ / "missing"), 1);
  // With no argument at all, the tool must give exit status 2.
  EXPECT_EQ(WEXITSTATUS(std::system((std::string(QVO_BODYSAMPLE) + " 2>/dev/null").c_str())), 2);
}

}  // namespace
