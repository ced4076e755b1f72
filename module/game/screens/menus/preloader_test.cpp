// The preloader on the kit: the window table, the archives' order, the
// preload list, the fades, the bar, the keys, the focus flag and a
// missing picture.
#include "module/game/screens/menus/preloader.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/geometry_printers.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/screens/content_archives.h"
#include "module/game/screens/menus/main_scene.h"
#include "module/game/screens/screen_scene.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/preloader_access.h"
#include "module/game/screens/test/screen_harness.h"

using namespace scene2d;

namespace {

// Each test drives the preloader on the kit's fake host, one frame at a time.
class PreloaderTest : public ScreenTest {
 protected:
  // The window is sized before the scene is created because the size chooses the loading picture,
  // the preload image and the layer's scale.
  Preloader* start(int32_t width = 1024, int32_t height = 768) {
    window(width, height);
    run(Preloader::createScene());
    return screen<Preloader>();
  }
  // Open requests are kept in the order they were made, duplicates included, so the tests can
  // count mounts and reads by filtering on a suffix.
  std::vector<std::string> opened(const std::string& ending) {
    std::vector<std::string> paths;
    for (const auto& [path, mode] : host().openRequests)
      if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
        paths.push_back(path);
    return paths;
  }
  // Frames until the bar shows (the loading picture is up), at most n.
  void untilLoadingPicture(Preloader* p, int n = 400) {
    // The bound turns a preloader that never shows its picture into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < n && !PreloaderTestAccess::background(*p)->isVisible(); ++i) frame();
  }
  // Frames until the main menu runs, at most n; the number taken.
  int untilMenu(int n = 600) {
    // When the menu never comes this returns n itself, so an EXPECT_LT against n fails.
    int i = 0;
    for (; i < n && !screen<MainScene>(); ++i) frame();
    return i;
  }
};

// At 1024 x 768 or less the small picture is drawn at scale 2 with the _1024 preload image, and
// 1025 wide already counts as large. X scales by width / 2048 and Y by height / 1536, except
// exactly 1136 x 640, which divides by 1400: 640 / 1400 ≈ 0.457, where 641 x 1136 gives 641 / 1536
// ≈ 0.417.
TEST_F(PreloaderTest, TheWindowChoosesTheLoadingPictureThePreloadImageAndTheScale) {
  const struct {
    int32_t width, height;
    const char* picture;
    float pictureScale;
    const char* lastPreload;
    float scaleY;
  } cases[] = {
      {1024, 768, "./Graphics/Preloader/preloader_1024.jpg", 2.0f, "track_preloader_bg_1024.png", 768.0f / 1536},
      {1025, 768, "./Graphics/Preloader/preloader.jpg", 1.0f, "track_preloader_bg.png", 768.0f / 1536},
      {1136, 640, "./Graphics/Preloader/preloader.jpg", 1.0f, "track_preloader_bg.png", 640.0f / 1400},
      {1136, 641, "./Graphics/Preloader/preloader.jpg", 1.0f, "track_preloader_bg.png", 641.0f / 1536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Preloader* p = start(c.width, c.height);
    ASSERT_NE(p, nullptr);
    // The texture list is only checked after three frames have run.
    frames(3);
    ASSERT_NE(PreloaderTestAccess::background(*p), nullptr);
    EXPECT_EQ(opened(".jpg"), std::vector<std::string>{c.picture});
    EXPECT_FLOAT_EQ(PreloaderTestAccess::background(*p)->getScaleX(), c.pictureScale);
    ASSERT_FALSE(PreloaderTestAccess::textureList(*p).empty());
    EXPECT_EQ(PreloaderTestAccess::textureList(*p).back(), c.lastPreload);
    EXPECT_FLOAT_EQ(p->getScaleX(), float(c.width) / 2048);
    EXPECT_FLOAT_EQ(p->getScaleY(), c.scaleY);
    EXPECT_EQ(isScreen1136x640(), c.width == 1136 && c.height == 640);
    // Resetting the host between cases means each case's opened() sees only its own requests.
    TearDown();
    SetUp();
  }
}

TEST_F(PreloaderTest, ThePiecesSitAroundTheWindowsCentre) {
  Preloader* p = start(1280, 1024);
  ASSERT_NE(p, nullptr);
  // For a 1280 x 1024 window the centre is (640, 512). The left bar piece therefore lands at (194,
  // 71).
  const float cx = 640, cy = 512;
  const struct {
    const char* image;
    CCPoint place, anchor;
    int32_t z;
    bool visible;
  } pieces[] = {
      {"./Graphics/Preloader/preloader.jpg", {cx, cy}, {0.5f, 0.5f}, -1, false},
      {"./Graphics/Preloader/pixel.png", {cx, cy}, {0.5f, 0.5f}, 0, true},
      {"./Graphics/Preloader/loadingGame.png", {cx, cy}, {0.5f, 0.5f}, 0, true},
      {"./Graphics/Preloader/line_l.png", {cx - 446, cy - 441}, {0.5f, 0.5f}, 1, false},
      {"./Graphics/Preloader/line_m.png", {cx - 436, cy - 441}, {0, 0.5f}, 1, false},
      {"./Graphics/Preloader/line_r.png", {cx + 438, cy - 441}, {0.5f, 0.5f}, 1, false},
  };
  for (const auto& piece : pieces) {
    SCOPED_TRACE(piece.image);
    const std::vector<CCSprite*> found = screenkit::spritesOf(p, piece.image);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->getParent(), p);
    EXPECT_EQ(found[0]->getPosition(), piece.place);
    EXPECT_EQ(found[0]->getAnchorPoint(), piece.anchor);
    EXPECT_EQ(found[0]->getZOrder(), piece.z);
    EXPECT_EQ(found[0]->isVisible(), piece.visible);
  }
  const std::vector<CCSprite*> splash = screenkit::spritesOf(p, "./Graphics/Preloader/pixel.png");
  ASSERT_EQ(splash.size(), 1u);
  // The one-pixel splash picture is stretched over the full 2048 x 1536 design area.
  EXPECT_FLOAT_EQ(splash[0]->getScaleX(), 2048);
  EXPECT_FLOAT_EQ(splash[0]->getScaleY(), 1536);
  // Six sprites, not seven, because the small window's background is never created at this size.
  EXPECT_EQ(screenkit::all<CCSprite>(p).size(), 6u) << "one background only: the large window's";
}

TEST_F(PreloaderTest, TheArchivesAreMountedOnceInTheirOrder) {
  const std::vector<std::string> order = {"GUI_2048_1536.dz", "track_content_2048.dz", "track_content_universal.dz",
                                          "track_techno_2048.dz", "common_xml.dz", "level_xml.dz", "sound.dz"};
  start();
  EXPECT_EQ(opened(".dz"), order);
  TearDown();
  SetUp();
  // The game's start mounts them first, to read the preloader's first
  // pictures ahead.
  Preloader::decodeFirstPicturesAhead(CCSize(1024, 768));
  start();
  EXPECT_EQ(opened(".dz"), order) << "mounted by the start only";
}

TEST_F(PreloaderTest, ThePreloadListIsTricksThenEachLocationWithItsTracks) {
  Preloader* p = start(1280, 1024);
  frames(3);
  std::vector<std::string> expected = screenkit::kitPreloadList();
  expected.push_back("track_preloader_bg.png");
  EXPECT_EQ(PreloaderTestAccess::textureList(*p), expected);
  EXPECT_NE(MovesLibrary::shared(), nullptr) << "the moves library is kept for the game";
}

// The missing file still counts towards the total of 6. The bar therefore steps by 864 / 6 = 144
// units per file whether the file was loaded or skipped: 144, 288, ... 864.
TEST_F(PreloaderTest, EachFadeTakes25FramesAndTheBarCountsSkippedFiles) {
  host().files.erase("trk_story_01.png");
  Preloader* p = start();
  untilLoadingPicture(p);
  ASSERT_TRUE(PreloaderTestAccess::background(*p)->isVisible());
  EXPECT_EQ(PreloaderTestAccess::fadeLayer(*p)->getOpacity(), 250);
  EXPECT_EQ(p->total(), 6);
  int fadeFrames = 0;
  while (PreloaderTestAccess::fadeLayer(*p)->getOpacity() != 0 && fadeFrames < 100) frame(), ++fadeFrames;
  EXPECT_EQ(fadeFrames, 25);
  std::vector<float> bar;
  for (int i = 0; i < 8; ++i) {
    frame();
    bar.push_back(PreloaderTestAccess::barMiddle(*p)->getScaleX());
  }
  const float unit = 864.0f / 6;
  EXPECT_FLOAT_EQ(bar[0], 0) << "the frame the fade ends on schedules the loading";
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(bar[size_t(i)], unit * float(i)) << i;
  EXPECT_EQ(PreloaderTestAccess::done(*p), 6);
  EXPECT_TRUE(p->loaded());
  EXPECT_TRUE(PreloaderTestAccess::barRight(*p)->isVisible());
  // Focus handling stays off through the loading and only turns on once the preloader has ended.
  EXPECT_FALSE(focusHandlingEnabled());
  fadeFrames = 0;
  while (PreloaderTestAccess::fadeLayer(*p)->getOpacity() != 250 && fadeFrames < 100) frame(), ++fadeFrames;
  EXPECT_EQ(fadeFrames, 25);
  EXPECT_LT(untilMenu(), 60);
  EXPECT_TRUE(focusHandlingEnabled());
}

// With both catalogue files gone, the list holds only the window's preload image, and the
// preloader must still reach the menu.
TEST_F(PreloaderTest, WithoutACatalogueItStillReachesTheMenu) {
  host().files.erase("List_payed.xml");
  host().files.erase("Shop_payed.xml");
  Preloader* p = start();
  frames(3);
  EXPECT_EQ(PreloaderTestAccess::textureList(*p), std::vector<std::string>{"track_preloader_bg_1024.png"});
  EXPECT_LT(untilMenu(), 400);
}

TEST_F(PreloaderTest, OnlySpaceActivatesAndNoKeyShortensTheLoading) {
  Preloader* p = start();
  for (int32_t code : {qvoKeyEnter, qvoKeyNumPadEnter, qvoKeySpace, qvoKeyLeft, qvoKeyA}) key(code);
  // Each key is traced exactly once. After a click and ten more frames the splash is still up, so
  // no input cuts the loading short.
  EXPECT_EQ(traced("->>   >> >> >> >> >> 4"), 1);
  EXPECT_EQ(traced("->>   >> >> >> >> >> 71"), 1);
  EXPECT_EQ(traced("->>   >> >> >> >> >> 23"), 1);
  EXPECT_EQ(traced("----- >> 96"), 1) << "Space only";
  EXPECT_EQ(traced("----- >> 21"), 1);
  click(100, 100);
  frames(10);
  EXPECT_FALSE(PreloaderTestAccess::background(*p)->isVisible()) << "still the splash";
}

// Each missing picture is traced once rather than once per use, and the preloader still goes on to
// the menu.
TEST_F(PreloaderTest, AMissingPictureIsTracedOnceAndTheMenuStillFollows) {
  host().files.erase("./Graphics/Preloader/loadingGame.png");
  host().files.erase("./Graphics/Preloader/line_r.png");
  ASSERT_NE(start(), nullptr);
  EXPECT_LT(untilMenu(), 600);
  EXPECT_EQ(traced("missing picture: ./Graphics/Preloader/loadingGame.png"), 1);
  EXPECT_EQ(traced("missing picture: ./Graphics/Preloader/line_r.png"), 1);
}

TEST_F(PreloaderTest, TheGraphicsPackIsMountedOnceWhenItTurnsUpLater) {
  // A test archive from the source tree plays the role of the content pack's bytes.
  std::ifstream in(std::string(QVO_SOURCE_DIR) + "/module/engine/dz/testdata/phrases.dz", std::ios::binary);
  std::ostringstream pack;
  pack << in.rdbuf();
  ASSERT_FALSE(pack.str().empty());
  attachContentArchives();
  EXPECT_EQ(opened("track_techno_2048.dz").size(), 1u);
  host().files[contentPackFileName()].bytes = pack.str();
  attachContentPack();
  // The pack's arrival mounts the graphics archive a second time. Repeated attach calls after that
  // must not add further mounts.
  EXPECT_EQ(opened("track_techno_2048.dz").size(), 2u);
  attachContentPack();
  attachContentArchives();
  EXPECT_EQ(opened("track_techno_2048.dz").size(), 2u) << "mounted once";
  // This releases the mounts the test made.
  releaseContentArchives();
}

}  // namespace
