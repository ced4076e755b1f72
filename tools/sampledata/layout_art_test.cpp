// The pictures' sizes against the layouts that place them: buttons apart
// in their rows and clear of their captions, panels that hold what they
// place, frames shared between sheets, underlines under their titles, and
// location names readable on their pictures.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "tools/sampledata/test/sample_files.h"

namespace sample_test {
namespace {

// Both button sheets name the back and play buttons; the frame cache keeps
// the first sheet's frame and a screen draws it with the other's texture.
// One picture and the same places under both names make either right.
TEST(ButtonSheets, CommonAndSceneButtonsAreOnePicture) {
  const fs::path stage = QVO_SAMPLE_STAGE;
  const fs::path common = stage / "GUI_2048_1536" / "common_content2_2048";
  const fs::path scene = stage / "track_content_2048" / "scene_buttons_2048";
  EXPECT_TRUE(slurp(common.string() + ".png") == slurp(scene.string() + ".png"));
  const auto commonFrames = framesOf(common.string() + ".plist");
  const auto sceneFrames = framesOf(scene.string() + ".plist");
  for (const char* button : {"backButton", "playButton"})
    for (const char* state : {"", "_pressed", "_activ"}) {
      const std::string name = std::string(button) + state + "_2048.png";
      ASSERT_TRUE(commonFrames.count(name) && sceneFrames.count(name)) << name;
      EXPECT_EQ(commonFrames.at(name), sceneFrames.at(name)) << name;
    }
}

// The pictures' sizes against the layouts that place them, in design units
// (the 2048 x 1536 set: one pixel of a frame is one unit).
class ArtSizes : public ::testing::Test {
 protected:
  static FrameRect frame(const std::string& sheet, const std::string& name) {
    const auto frames = framesOf(fs::path(QVO_SAMPLE_STAGE) / sheet);
    const auto found = frames.find(name);
    EXPECT_NE(found, frames.end()) << sheet << " " << name;
    return found == frames.end() ? FrameRect{} : found->second;
  }
  // The title underline's bar: its top and bottom edges above the
  // picture's centre (y up), in units, from the picture's drawn rows.
  static std::pair<float, float> underlineBar() {
    const FrameRect underline = frame("GUI_2048_1536/common_content1_2048.plist", "title_underline_2048.png");
    const Pixels sheet = readPng(fs::path(QVO_SAMPLE_STAGE) / "GUI_2048_1536" / "common_content1_2048.png");
    int first = -1, last = -1;
    for (int y = underline.y; y < std::min(sheet.height, underline.y + underline.height); ++y)
      for (int x = underline.x; x < underline.x + underline.width; ++x)
        if (sheet.at(x, y)[3] != 0) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    EXPECT_GE(first, 0) << "the underline draws a bar";
    const float centre = float(underline.y) + underline.height / 2.0f;
    return {centre - float(first), centre - float(last + 1)};
  }
  static float halfWidth(const std::string& button) {
    float half = 0;
    for (const char* state : {"", "_pressed", "_activ"}) {
      const FrameRect image = frame("track_content_2048/scene_buttons_2048.plist", button + state + "_2048.png");
      half = std::max(half, image.width / 2.0f);
    }
    return half;
  }
};

TEST_F(ArtSizes, PauseButtonsStandApartInTheirRow) {
  // The row's centres from the left edge; the screen is 2048 units wide
  // at 1024 x 768 and 1920 at 1280 x 1024.
  for (const float width : {2048.0f, 1920.0f}) {
    const std::pair<const char*, float> row[] = {
        {"backButton", 230},          {"exit", 460},          {"soundButton", width / 2 - 106},
        {"musicButton", width / 2 + 106}, {"reloadButton", width - 460}, {"playButton", width - 230},
    };
    EXPECT_GE(row[0].second - halfWidth(row[0].first), 0) << width;
    for (size_t i = 1; i < std::size(row); ++i)
      EXPECT_LT(row[i - 1].second + halfWidth(row[i - 1].first), row[i].second - halfWidth(row[i].first))
          << row[i - 1].first << " and " << row[i].first << " at " << width;
    EXPECT_LE(row[5].second + halfWidth(row[5].first), width);
  }
  EXPECT_EQ(halfWidth("soundButtonOff"), halfWidth("soundButton"));
  EXPECT_EQ(halfWidth("musicButtonOff"), halfWidth("musicButton"));
}

TEST_F(ArtSizes, EndOfRunButtonsLeaveTheirCaptionsFree) {
  // Centres and caption anchors from the screen's centre, in every
  // language: Back's caption starts at -690 right of its button at -793;
  // Restart's ends at 160 left of its button at 260, and Continue's at 690
  // left of its button at 793, so Continue's caption lies between the
  // restart button and its own.
  pugi::xml_document texts;
  ASSERT_TRUE(texts.load_file((std::string(QVO_SAMPLE_XML) + "/localization_all.xml").c_str()));
  CaptionWidths captions;
  ASSERT_TRUE(captions.ok());
  constexpr float kGap = 20;  // ten pixels at 1024 x 768
  for (const char* language : kLanguages) {
    // A key without the language falls back to English.
    auto caption = [&](const char* key) {
      const pugi::xml_node entry = texts.child("log").child(key);
      const pugi::xml_attribute own = entry.attribute(language);
      return captions.of((own ? own : entry.attribute("eng")).value(), 60);
    };
    EXPECT_LT(-793 + halfWidth("backButton") + kGap, -690) << language;
    EXPECT_LT(-690 + caption("ctrl_back"), 160 - caption("ctrl_restart")) << language;
    EXPECT_LT(160 - 40 + kGap, 260 - halfWidth("reloadButton")) << language;
    EXPECT_LT(260 + halfWidth("reloadButton") + kGap, 690 - caption("ctrl_continue")) << language;
    EXPECT_LT(690 - 40 + kGap, 793 - halfWidth("playButton")) << language;
  }
}

TEST_F(ArtSizes, ScreensHoldWhatTheyPlace) {
  // The loading screen's icon beside its text, which starts 64 units
  // right of the icon's centre.
  const fs::path track = fs::path(QVO_SAMPLE_STAGE) / "track_content_2048";
  EXPECT_LT(pngWidth(track / "track_preloader_icon.png") / 2, 64);
  // The dialog panel, centred 140 above the screen's centre, reaches below
  // its buttons' lower edge at -395.
  EXPECT_GE(pngHeight(fs::path(QVO_SAMPLE_STAGE) / "GUI_2048_1536" / "modalDialog_bg_2048.png") / 2, 140 + 395);
  // The main menu's logo, 1.2 times its size, 250 above the first button.
  const FrameRect logo = frame("GUI_2048_1536/main_menu_content_2048.plist", "mainMenu_tembra_2048.png");
  const FrameRect button = frame("GUI_2048_1536/main_menu_content_2048.plist", "mainMenu_shop_2048.png");
  EXPECT_LT(logo.height * 1.2f / 2 + button.height / 2.0f, 250);
  EXPECT_LT(button.height, 270) << "the buttons' step at 1024 x 768 and 1280 x 1024";
}

// The open drop-down list stacks its background pieces hB apart from 20
// below the header's centre and puts its foot at 20 - hE times the row
// count, right under the last piece only when hE is hB. The pieces make
// one opaque panel behind the rows (no edge where two meet, nothing of the
// options screen showing through), the rows narrower than it.
TEST(DropDownArt, TheOpenListIsOnePanel) {
  const fs::path gui = fs::path(QVO_SAMPLE_STAGE) / "loose" / "Graphics" / "GUI";
  const Pixels piece = readPng(gui / "Dropdown_bg.png");
  const Pixels foot = readPng(gui / "Dropdown_1_end.png");
  const Pixels row = readPng(gui / "Dropdown_1.png");
  ASSERT_GT(piece.height, 0);
  ASSERT_GT(foot.height, 0);
  EXPECT_EQ(foot.height, piece.height) << "the foot follows the last piece";
  EXPECT_EQ(foot.width, piece.width);
  EXPECT_LT(row.width * 0.9f, float(piece.width));
  for (int y = 0; y < piece.height; ++y) {
    EXPECT_TRUE(piece.row(y) == piece.row(0)) << "row " << y << " of a piece differs: an edge across the column";
    for (int x = 0; x < piece.width; ++x) ASSERT_EQ(piece.at(x, y)[3], 255) << x << ", " << y;
  }
  EXPECT_TRUE(foot.row(0) == piece.row(0)) << "the foot meets the column without an edge";
  for (int y = 0; y < foot.height / 2; ++y)
    for (int x = 0; x < foot.width; ++x) ASSERT_EQ(foot.at(x, y)[3], 255) << x << ", " << y;
}

// A shop plate draws the lock in its batch of "shop_content", a track
// plate in its batch of "common_content1", and the frame cache keeps one
// sheet's frame for both: the lock lies at the same place in both sheets,
// the same pixels there, or one of the two shows a piece of whatever its
// sheet holds at that place.
TEST_F(ArtSizes, TheLockIsTheSameInBothSheetsThatDrawIt) {
  const FrameRect lock = frame("GUI_2048_1536/common_content1_2048.plist", "track_lock_2048.png");
  EXPECT_EQ(frame("GUI_2048_1536/shop_content_2048.plist", "track_lock_2048.png"), lock);
  const fs::path gui = fs::path(QVO_SAMPLE_STAGE) / "GUI_2048_1536";
  const Pixels common = readPng(gui / "common_content1_2048.png"), shop = readPng(gui / "shop_content_2048.png");
  ASSERT_GE(std::min(common.width, shop.width), lock.x + lock.width);
  ASSERT_GE(std::min(common.height, shop.height), lock.y + lock.height);
  size_t differing = 0, drawn = 0;
  for (int y = lock.y; y < lock.y + lock.height; ++y)
    for (int x = lock.x; x < lock.x + lock.width; ++x) {
      differing += !std::equal(common.at(x, y), common.at(x, y) + 4, shop.at(x, y));
      drawn += common.at(x, y)[3] != 0;
    }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(drawn, size_t(lock.width * lock.height) / 10);
}

// A track plate is a page of the track list (650 across, 478 high): it
// writes its points from 334 units left of its centre, 68 below the page's
// top, at size 80, and sets its three stars, 1.18 times their frames, with
// their top right corners 4, 118 and 232 units inside the page's right
// edge and 20 below its top. All of it lies on the plate's picture.
TEST_F(ArtSizes, TrackPlatesHoldTheirPointsAndStars) {
  const std::string sheet = "GUI_2048_1536/track_content_2048.plist";
  const FrameRect plate = frame(sheet, "track_plate_2048.png");
  const FrameRect top = frame(sheet, "track_plate_top_2048.png");
  const FrameRect light = frame(sheet, "light_star_2048.png");
  const FrameRect dark = frame("GUI_2048_1536/common_content1_2048.plist", "dark_star_2048.png");
  const float halfWidth = plate.width / 2.0f, halfHeight = plate.height / 2.0f;
  constexpr float kPageWidth = 650, kPageHeight = 478;
  CaptionWidths captions;
  ASSERT_TRUE(captions.ok());
  // The points: four figures and the label's trailing space.
  const float pointsLeft = -334, pointsRight = pointsLeft + captions.of("8888 ", 80);
  EXPECT_GE(pointsLeft, -halfWidth + 10) << "the points' first figure on the plate";
  const float starTop = kPageHeight / 2 - 20;
  EXPECT_LE(starTop, halfHeight - 8) << "the stars under the plate's top edge";
  for (const float inset : {4.0f, 118.0f, 232.0f}) {
    const float right = kPageWidth / 2 - inset;
    const float left = right - 1.18f * float(std::max(light.width, dark.width));
    EXPECT_LE(right, halfWidth - 10) << "a star " << inset << " inside the page";
    EXPECT_LT(pointsRight, left) << "the points clear of the star " << inset << " inside the page";
  }
  EXPECT_LE(kPageHeight / 2 - 66 + top.height / 2.0f, halfHeight) << "the plate's top band on the plate";
  EXPECT_EQ(top.width, plate.width);
}

// A title's underline passes under its title: the bar's top stays below
// the title label's box (the line's height at the title's size, centred on
// the title's place) on every screen that sets them together, at 1024 x 768
// and 1280 x 1024. The end-of-run screen scales its title by the smaller
// of W / 2048 and H / 1536 and its underline by H / 1536; the others scale
// both alike.
TEST_F(ArtSizes, TitleUnderlinesPassUnderTheirTitles) {
  const float barTop = underlineBar().first;
  CaptionWidths captions;
  ASSERT_TRUE(captions.ok());
  struct Screen {
    const char* name;
    float titleY, size, underlineY, underlineScale;
    bool titleByTheSmallerScale;
  };
  const Screen screens[] = {
      {"end of run", 400, 80, 350, 1, true},
      {"location selection", 410, 100, 350, 1, false},
      {"profiles", 414, 100, 355, 1, false},
      {"shop basket and track list", 370, 90, 310, 0.93f, false},
  };
  for (const auto& [width, height] : {std::pair{1024.0f, 768.0f}, std::pair{1280.0f, 1024.0f}})
    for (const Screen& screen : screens) {
      const float k = height / 1536, titleScale = screen.titleByTheSmallerScale ? std::min(width / 2048, k) : k;
      const float boxBottom = (screen.titleY - captions.lineHeight(int(screen.size)) / 2) * titleScale;
      const float bar = (screen.underlineY + barTop * screen.underlineScale) * k;
      EXPECT_LT(bar, boxBottom - 2) << screen.name << " at " << width << " x " << height;
    }
}

// The location selection shows each location's picture at 1.19 times its
// size, centred 350 units under the title's underline, and writes the
// location's name in light blue (198, 226, 252) at size 70 across it, 219
// units (184 of the picture's rows) below its centre. The underline's bar
// stays in view above the picture, and the picture under the name is dark
// enough for the text: a contrast of at least 4.5 to 1 (WCAG's measure).
TEST_F(ArtSizes, LocationPicturesShowTheUnderlineAndTheirNames) {
  const float barBottom = 350 + underlineBar().second;
  auto luminance = [](double r, double g, double b) {
    auto linear = [](double c) {
      c /= 255;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const double text = luminance(198, 226, 252);
  pugi::xml_document list;
  ASSERT_TRUE(list.load_file((std::string(QVO_SAMPLE_XML) + "/List_payed.xml").c_str()));
  int locations = 0;
  for (pugi::xml_node location : list.child("LocationList").child("Locations").children()) {
    ++locations;
    const std::string name = location.attribute("Name").value();
    const Pixels picture = readPng(fs::path(QVO_SAMPLE_STAGE) / "track_content_universal" / (name + ".png"));
    ASSERT_GT(picture.width, 0) << name;
    EXPECT_LT(picture.height / 2.0f * 1.19f, barBottom - 4) << name << " covers the title's underline";
    const int top = picture.height / 2 + 155, bottom = std::min(picture.height, picture.height / 2 + 213);
    double r = 0, g = 0, b = 0;
    size_t count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = picture.width / 5; x < picture.width * 4 / 5; ++x, ++count) {
        const uint8_t* p = picture.at(x, y);
        r += p[0], g += p[1], b += p[2];
      }
    const double under = luminance(r / double(count), g / double(count), b / double(count));
    EXPECT_GE((text + 0.05) / (under + 0.05), 4.5) << name;
  }
  EXPECT_EQ(locations, 3);
}

}  // namespace
}  // namespace sample_test
