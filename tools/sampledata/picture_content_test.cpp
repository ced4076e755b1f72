// What the pictures hold: the tinted ones are white, the coin font's
// digits read on the info plate, and the selected profile stands out from
// a light row.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sampledata/picture_files.h"
#include "tools/sampledata/test/sample_files.h"

namespace sample_test {
namespace {

// The pictures the game tints are white, so the tint is the colour seen:
// the run's grey tiles and black bars, the preloader's splash. The bars
// scale their picture by their size in points: it is one pixel.
TEST(TintedPictures, AreWhite) {
  const fs::path stage = QVO_SAMPLE_STAGE;
  const sampledata::Drawing white = sampledata::solid({255, 255, 255, 255});
  EXPECT_TRUE(slurp(stage / "track_content_2048" / "v_back.png") == sampledata::picturePng(1, 1, white, "", {}));
  EXPECT_TRUE(slurp(stage / "loose" / "Graphics" / "Preloader" / "pixel.png") ==
              sampledata::picturePng(1, 1, white, "", {}));
}

// The info plate's coin count is written in this font at the plate's
// scale: each digit must be tall enough to read (20 pixels at 1024 x 768),
// a six-figure count with its trailing space must fit the plate right of
// the coin icon (418 units), and each digit must be a white figure of its
// own, not a block (the plate tints the label white).
TEST(CoinFont, DigitsReadOnTheInfoPlate) {
  const fs::path fonts = fs::path(QVO_SAMPLE_STAGE) / "loose" / "Fonts";
  std::map<char, std::map<std::string, int>> glyphs;
  std::istringstream description(slurp(fonts / "coins_anim.fnt"));
  for (std::string line; std::getline(description, line);) {
    if (line.rfind("char ", 0) != 0) continue;
    std::map<std::string, int> values;
    const std::regex field(R"((\w+)=(-?\d+))");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), field); it != std::sregex_iterator(); ++it)
      values[(*it)[1]] = std::stoi((*it)[2]);
    glyphs[char(values["id"])] = values;
  }
  const std::string page = slurp(fonts / "coins_anim.png");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, page.data(), page.size()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));

  std::set<std::vector<bool>> shapes;
  for (char digit = '0'; digit <= '9'; ++digit) {
    ASSERT_EQ(glyphs.count(digit), 1u) << digit;
    auto& g = glyphs[digit];
    EXPECT_GE(g["height"] * 0.83f * 0.5f, 20.0f) << digit;
    EXPECT_LE(7 * g["xadvance"], 418) << digit;
    std::vector<bool> white;
    for (int y = g["y"]; y < g["y"] + g["height"]; ++y)
      for (int x = g["x"]; x < g["x"] + g["width"]; ++x) {
        const uint8_t* p = &rgba[(size_t(y) * image.width + size_t(x)) * 4];
        white.push_back(p[0] == 255 && p[1] == 255 && p[2] == 255 && p[3] == 255);
      }
    const size_t drawn = size_t(std::count(white.begin(), white.end(), true));
    EXPECT_GT(drawn, white.size() / 10) << digit;
    EXPECT_LT(drawn, white.size() * 3 / 4) << digit << " is a figure, not a block";
    // A figure drawn all round the edge of its bounds and blank at their
    // centre is an empty box: the mark of a missing glyph (a 0 drawn so
    // was read as one).
    int left = g["width"], right = -1, upper = g["height"], lower = -1;
    for (int y = 0; y < g["height"]; ++y)
      for (int x = 0; x < g["width"]; ++x)
        if (white[size_t(y * g["width"] + x)]) {
          left = std::min(left, x), right = std::max(right, x);
          upper = std::min(upper, y), lower = std::max(lower, y);
        }
    ASSERT_GE(right, 0) << digit;
    auto whiteAt = [&](int x, int y) { return bool(white[size_t(y * g["width"] + x)]); };
    bool outline = true;
    for (int x = left; x <= right; ++x) outline &= whiteAt(x, upper) && whiteAt(x, lower);
    for (int y = upper; y <= lower; ++y) outline &= whiteAt(left, y) && whiteAt(right, y);
    EXPECT_FALSE(outline && !whiteAt((left + right) / 2, (upper + lower) / 2)) << digit << " reads as an empty box";
    shapes.insert(white);
  }
  EXPECT_EQ(shapes.size(), 10u) << "every digit its own figure";
  EXPECT_GT(glyphs[' ']["xadvance"], 0);
}

// The profiles list: the selected profile's plate glows gold; the light
// rows under every other plate are a faint cool band, told apart from the
// selection at a glance. Alpha-weighted mean colours of the two pictures.
TEST(ProfileRows, TheSelectionStandsOutFromALightRow) {
  struct Mean {
    double r = 0, g = 0, b = 0, alpha = 0;
  };
  auto meanOf = [](const Pixels& picture, int x0, int y0, int width, int height) {
    Mean mean;
    for (int y = y0; y < y0 + height; ++y)
      for (int x = x0; x < x0 + width; ++x) {
        const uint8_t* p = picture.at(x, y);
        const double a = p[3] / 255.0;
        mean.r += p[0] * a, mean.g += p[1] * a, mean.b += p[2] * a, mean.alpha += a;
      }
    if (mean.alpha > 0) mean.r /= mean.alpha, mean.g /= mean.alpha, mean.b /= mean.alpha;
    mean.alpha /= double(width) * double(height);
    return mean;
  };
  const fs::path stage = QVO_SAMPLE_STAGE;
  const auto frames = framesOf(stage / "GUI_2048_1536" / "common_content1_2048.plist");
  ASSERT_EQ(frames.count("row_light_2048.png"), 1u);
  const FrameRect row = frames.at("row_light_2048.png");
  const Mean light = meanOf(readPng(stage / "GUI_2048_1536" / "common_content1_2048.png"), row.x, row.y, row.width,
                            row.height);
  const Pixels selectionPicture = readPng(stage / "loose" / "Graphics" / "GUI" / "UsersProfile_PlateSelection.png");
  ASSERT_GT(selectionPicture.width, 0);
  const Mean selection = meanOf(selectionPicture, 0, 0, selectionPicture.width, selectionPicture.height);
  EXPECT_GT(selection.r, selection.b + 80) << "the selection is gold";
  EXPECT_GT(light.b, light.r + 40) << "a light row is cool";
  EXPECT_LT(light.alpha, selection.alpha) << "a light row is fainter than the selection";
}

}  // namespace
}  // namespace sample_test
