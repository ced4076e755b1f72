// Image runners on Mesa: where their pictures are found, mirrored names,
// tinted tiles, sheets, the transform matrix, screen placement and the red
// placeholder.
#include "module/game/world/runners/visual_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/framework/test/cc_node_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/game/base/unset_value.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/test/level_fixture.h"
#include "module/game/test/mirror_table_access.h"
#include "module/game/world/runners/mirror_table.h"
#include "module/game/world/runners/texture_folders.h"

namespace {

// Whether the runner's sprite shows the picture file's texture.
bool drawsPicture(const VisualRunner& runner, const char* path) {
  // Compares texture pointers with the cache's entry for the path; a runner without a sprite gives
  // false.
  return runner.sprite() && runner.sprite()->getTexture() == scene2d::CCTextureCache::shared()->textureForKey(path);
}

class VisualRunnerTest : public LevelOnGL {
 protected:
  void SetUp() override {
    LevelOnGL::SetUp();
    buildMirrorTable();
    // One library, so the folders are "" and "./Textures/roofs/".
    setTextureFolders({"roofs.xml"});
    // A 2 by 2 back picture in the data folder, which the tiles and the placeholder load.
    putPicture("v_back.png", 2, 2);
  }

  VisualRunner image(const std::string& name, const std::string& attributes = "", float width = 20,
                     float height = 10) {
    // Every runner sits at (30, 40), sized 20 by 10 by default, so its stored width is 21.
    return VisualRunner(0, name, Point3D{30, 40, 0}, width, height, element("<Image " + attributes + "/>"));
  }

  // File tests of paths that hold the name (the search's, not the
  // picture loader's).
  int searchesFor(const std::string& name) {
    int n = 0;
    // Counts every existence check whose path contains the name anywhere.
    for (const auto& [path, count] : host().existenceChecks)
      if (path.find(name) != std::string::npos) n += count;
    return n;
  }
};

TEST_F(VisualRunnerTest, TheFoldersAreTheDataFolderThenOnePerLibraryAndEachLibraryFolderIsLogged) {
  // The folder name ends at the first dot: "cranes.v2.xml" gives "cranes".
  setTextureFolders({"roofs.xml", "cranes.v2.xml"});
  EXPECT_EQ(textureFolders(), (std::vector<std::string>{"", "./Textures/roofs/", "./Textures/cranes/"}));
  const std::vector<std::string> lines = gameLogLines();
  // The last two log lines are the two library folders, in order.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{"./Textures/roofs/", "./Textures/cranes/"}));
}

TEST_F(VisualRunnerTest, TheMirrorTableHoldsTheLadderTwiceAndMapsRightFacingNamesOnly) {
  buildMirrorTable();  // a second build adds nothing
  // Still 20 entries after the second build.
  EXPECT_EQ(MirrorTableTestAccess::drawn(MirrorTable::shared()).size(), 20u);
  struct Case {
    const char* name;
    bool mirrored;
    const char* used;
  };
  for (const Case& c : {Case{"v_Wall_R_01", true, "v_Wall_L_01"}, Case{"v_ladder_R", true, "v_ladder_L"},
                        Case{"run_indicator_backwards", true, "run_indicator"}, Case{"projector_flip", true, "projector"},
                        Case{"v_Wall_L_01", false, "v_Wall_L_01"}, Case{"", false, ""}}) {
    EXPECT_EQ(lookupMirror(c.name), std::make_pair(c.mirrored, std::string(c.used))) << c.name;
  }
}

TEST_F(VisualRunnerTest, ATableNotYetBuiltMirrorsNothing) {
  // A fresh table returns the name unchanged until build is called.
  MirrorTable table;
  EXPECT_EQ(table.lookup("v_Wall_R_01"), std::make_pair(false, std::string("v_Wall_R_01")));
  table.build();
  EXPECT_EQ(table.lookup("v_Wall_R_01"), std::make_pair(true, std::string("v_Wall_L_01")));
}

TEST_F(VisualRunnerTest, ConstructionAddsOneToTheWidthKeepsUnsetSizesAndNarrowsThePosition) {
  // Type 2 makes a trigger image. z 7 is dropped and the height stays unset.
  VisualRunner runner(2, "v_wall", Point3D{1.0000000001, 2.5, 7}, 20, float(kUnsetValue), element("<Image/>"));
  EXPECT_EQ(runner.getKind(), kRunnerImage);
  EXPECT_FLOAT_EQ(runner.width(), 21.0f);
  EXPECT_TRUE(isUnsetValue(runner.height()));
  EXPECT_EQ(runner.position().x, 1.0);
  EXPECT_EQ(runner.position().z, 0.0);
  EXPECT_TRUE(runner.isTriggerImage());
  EXPECT_EQ(runner.sprite(), nullptr);
  EXPECT_FALSE(runner.transform().has_value());
}

TEST_F(VisualRunnerTest, ARightFacingWallIsDrawnFromTheLeftPictureFlipped) {
  putPicture("./Textures/roofs/v_Wall_L_01.png", 4, 2);
  // Width 21 over a 4 pixel picture gives 5.25; height 10 over 2 gives 5.
  VisualRunner runner = image("v_Wall_R_01");
  runner.buildSprite();
  EXPECT_EQ(runner.imageName(), "v_Wall_L_01");
  EXPECT_TRUE(drawsPicture(runner, "./Textures/roofs/v_Wall_L_01.png"));
  ASSERT_NE(runner.sprite(), nullptr);
  EXPECT_TRUE(runner.sprite()->isFlipX());
  EXPECT_FLOAT_EQ(runner.sprite()->getScaleX(), 21.0f / 4.0f);
  EXPECT_FLOAT_EQ(runner.sprite()->getScaleY(), 10.0f / 2.0f);
  EXPECT_EQ(runner.sprite()->getAnchorPoint(), scene2d::CCPoint(0.0f, 1.0f));
}

TEST_F(VisualRunnerTest, PlainTilesUseTheBackPictureTintedWithoutAnyFileSearch) {
  struct Case {
    const char* name;
    scene2d::ccColor3B colour;
  };
  for (const Case& c : {Case{"v_gray", {166, 166, 166}}, Case{"v_black", {0, 0, 0}}}) {
    // Cleared per case, so each tile's count covers its own build only.
    host().existenceChecks.clear();
    VisualRunner runner = image(c.name);
    runner.buildSprite();
    EXPECT_EQ(searchesFor(c.name), 0) << c.name;
    EXPECT_TRUE(drawsPicture(runner, "v_back.png"));
    ASSERT_NE(runner.sprite(), nullptr);
    const scene2d::ccColor3B colour = runner.sprite()->getColor();
    EXPECT_EQ(colour.r, c.colour.r) << c.name;
    EXPECT_EQ(colour.g, c.colour.g) << c.name;
    EXPECT_EQ(colour.b, c.colour.b) << c.name;
    EXPECT_FALSE(runner.sprite()->isFlipX());
  }
}

TEST_F(VisualRunnerTest, AJpegWinsOverAPngAndEachFolderIsAskedForEachKindUntilFound) {
  // Both kinds sit in the data folder; the jpg is drawn.
  putPicture("v_sign.png", 4, 4);
  putJpeg("v_sign.jpg", 4, 4);
  VisualRunner first = image("v_sign");
  first.buildSprite();
  EXPECT_TRUE(drawsPicture(first, "v_sign.jpg"));
  ASSERT_NE(first.sprite(), nullptr);

  // Only in the library's folder: the data folder is asked first for
  // each kind, the sheet looked for in both.
  putPicture("./Textures/roofs/v_pipe.png", 4, 4);
  host().existenceChecks.clear();
  VisualRunner second = image("v_pipe");
  second.buildSprite();
  EXPECT_TRUE(drawsPicture(second, "./Textures/roofs/v_pipe.png"));
  // The picture's loader may look the found file up again.
  std::map<std::string, int> checks = host().existenceChecks;
  EXPECT_GE(checks["./Textures/roofs/v_pipe.png"], 1);
  checks.erase("./Textures/roofs/v_pipe.png");
  // Each miss is checked once: the png in the data folder, the jpg and the sheet in both folders.
  // The png search stops in the library folder.
  EXPECT_EQ(checks, (std::map<std::string, int>{{"v_pipe.png", 1},
                                                {"v_pipe.jpg", 1},
                                                {"./Textures/roofs/v_pipe.jpg", 1},
                                                {"v_pipe.plist", 1},
                                                {"./Textures/roofs/v_pipe.plist", 1}}));
}

TEST_F(VisualRunnerTest, ASheetPlaysLoopingAtOneAndAHalfWhateverTheSizeFromItsFolder) {
  putSheet("v_fan", 3, 8, 8, "./Textures/roofs/");
  // A 500 by 300 element size has no effect on a sheet's 1.5 scale.
  VisualRunner runner = image("v_fan", "", 500, 300);
  EXPECT_EQ(runner.findResource(".plist"), std::make_pair(true, std::string("./Textures/roofs/")));
  runner.buildSprite();
  ASSERT_NE(runner.sprite(), nullptr);
  EXPECT_FLOAT_EQ(runner.sprite()->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(runner.sprite()->getScaleY(), 1.5f);
  EXPECT_EQ(runner.sprite()->getAnchorPoint(), scene2d::CCPoint(0.0f, 1.0f));
  EXPECT_TRUE(runner.sprite()->isFrameDisplayed(
      scene2d::CCSpriteFrameCache::shared()->frameByName("v_fan_1.png")));
  // 0.05 s a frame: the third frame shows from 0.1 s on.
  director->runWithScene(scene2d::CCScene::create());
  frameAt(0);
  director->getRunningScene()->addChild(runner.sprite());
  // Frames at 16 ms steps up to 112 ms, past 100 ms and before the fourth frame's 150 ms.
  for (int ms = 16; ms <= 120; ms += 16) frameAt(ms);
  EXPECT_TRUE(runner.sprite()->isFrameDisplayed(
      scene2d::CCSpriteFrameCache::shared()->frameByName("v_fan_3.png")));
  // Taken out of the scene before the runner goes away.
  runner.sprite()->removeFromParentCleanup(true);
}

TEST_F(VisualRunnerTest, TheTransformMatrixMapsTheUnitSquareAndSeparateAttributesWinOverIt) {
  putPicture("v_beam.png", 50, 25);
  struct Case {
    const char* attributes;
    scene2d::CCAffineTransform read;
    scene2d::CCAffineTransform m;
  };
  // The cases cover a full matrix, a short one padded with zeros, separate attributes replacing a
  // TrMatrix, and A alone.
  const Case cases[] = {
      {"TrMatrix='1|0|0|1|10|20'", {1, 0, 0, 1, 10, 20}, {0.02f, 0, 0, 0.04f, 10, 20}},
      {"TrMatrix='2|0|0'", {2, 0, 0, 0, 0, 0}, {0.04f, 0, 0, 0, 0, 0}},
      {"TrMatrix='1|0|0|1|10|20' A='0' B='1' C='-1' Tx='5'", {0, 1, -1, 0, 5, 0}, {0, 0.02f, -0.04f, 0, 5, 0}},
      {"A='3'", {3, 0, 0, 0, 0, 0}, {0.06f, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    VisualRunner runner = image("v_beam", c.attributes);
    // The matrix is read at construction, before any sprite exists.
    ASSERT_TRUE(runner.transform().has_value());
    const float read[] = {runner.transform()->a, runner.transform()->b,  runner.transform()->c,
                          runner.transform()->d, runner.transform()->tx, runner.transform()->ty};
    const float expectedRead[] = {c.read.a, c.read.b, c.read.c, c.read.d, c.read.tx, c.read.ty};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(read[i], expectedRead[i]) << i;
    runner.buildSprite();
    ASSERT_NE(runner.sprite(), nullptr);
    const scene2d::CCAffineTransform& m = scene2d::CCNodeTestAccess::getExtraTransform(*runner.sprite());
    const float got[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    const float expected[] = {c.m.a, c.m.b, c.m.c, c.m.d, c.m.tx, c.m.ty};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << i;
    // After the build the runner holds the combined matrix, not the one read.
    EXPECT_FLOAT_EQ(runner.transform()->a, c.m.a) << "the runner keeps M";
    EXPECT_FLOAT_EQ(runner.sprite()->getScaleY(), -1.0f);
    EXPECT_FLOAT_EQ(runner.sprite()->getScaleX(), 1.0f) << "no size scale";
    EXPECT_TRUE(runner.sprite()->isFlipY());
    EXPECT_EQ(runner.sprite()->getAnchorPoint(), scene2d::CCPoint(0.0f, 0.0f));
  }
}

TEST_F(VisualRunnerTest, TheSpriteSitsAtWindowHeightMinusYAndShowsAgainOnRestart) {
  director->setWinSize(scene2d::CCSize(1024, 768));
  putPicture("v_sign.png", 4, 4);
  VisualRunner runner(0, "v_sign", Point3D{0, 0, 0}, 20, 10, element("<Image/>"));
  // placeAt moves the runner to (60, 150), and moveBy takes it to (100, 200). The window of 768
  // puts the sprite's y at 568.
  runner.placeAt(Point3D{60, 150, 0});  // before the sprite: only the runner moves
  runner.buildSprite();
  runner.moveBy(Point3D{40, 50, 0});
  EXPECT_FLOAT_EQ(runner.sprite()->getPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(runner.sprite()->getPosition().y, 568.0f);
  runner.sprite()->setVisible(false);
  runner.restart();
  EXPECT_TRUE(runner.sprite()->isVisible());
}

TEST_F(VisualRunnerTest, AMissingPictureShowsTheRedPlaceholderAndSaysSo) {
  VisualRunner runner = image("v_nowhere");
  runner.buildSprite();
  EXPECT_EQ(runner.imageName(), "v_red");
  EXPECT_TRUE(drawsPicture(runner, "v_back.png"));
  ASSERT_NE(runner.sprite(), nullptr);
  const scene2d::ccColor3B colour = runner.sprite()->getColor();
  EXPECT_EQ(int(colour.r), 255);
  EXPECT_EQ(int(colour.g), 0);
  EXPECT_EQ(int(colour.b), 0);
  const std::vector<std::string> lines = gameLogLines();
  // The log names the picture that was looked for.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "--------- NET   v_nowhere"), lines.end());
}

TEST_F(VisualRunnerTest, WithoutEvenTheBackPictureThereIsNoSpriteToScaleTintOrPlace) {
  // Without the back picture neither the gray tile nor the placeholder loads, and the frameless
  // sheet has no first frame.
  host().files.erase("v_back.png");
  putSheet("v_empty", 1, 4, 4);
  host().files["v_empty.plist"].bytes = sprite_sheet::sheet("");  // a sheet without frames
  for (const char* name : {"v_gray", "v_nowhere", "v_empty"}) {
    SCOPED_TRACE(name);
    VisualRunner runner = image(name);
    runner.buildSprite();
    EXPECT_EQ(runner.sprite(), nullptr);
    runner.placeAt(Point3D{5, 5, 0});
    // From x 30 by 5 to 35 with no sprite.
    EXPECT_EQ(runner.position().x, 35.0) << "the runner still moves";
    // Restart with no sprite does nothing.
    runner.restart();
  }
}

}  // namespace
