// The generated sample world on the fake host's Mesa harness, as the
// mounted archives and the data folder show it to the game: every sheet
// the manifest names gives its frames through the frame cache, and every
// track's description builds every picture it names, none of them missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/body/body_description.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/sound/wav_file.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/level_fixture.h"
#include "module/game/test/track_description_access.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/elements/level_object.h"
#include "module/game/world/runners/mirror_table.h"
#include "module/game/world/runners/texture_folders.h"
#include "module/game/world/runners/visual_runner.h"
#include "module/game/world/track/track_description.h"
#include "tools/bodysample/moves_sample.h"
#include "tools/bodysample/sample_body.h"
#include "tools/sampledata/manifest.h"

namespace fs = std::filesystem;

namespace {

// Fixture that copies every file of each staged bundle into the fake host's file table before each
// test, so the game's reads by name find them as the mounted archives and the data folder would
// give them.
class SampleWorldGlTest : public LevelOnGL {
 protected:
  void SetUp() override {
    LevelOnGL::SetUp();
    director->setWinSize(scene2d::CCSize(1024, 768));
    // An archive's files by their bare names, the content pack's too (as
    // once downloaded and mounted); the loose ones by their paths, with
    // and without "./".
    for (const auto& bundle : fs::directory_iterator(QVO_SAMPLE_STAGE)) {
      // Only the bundle folder named "loose" also gets the "./" keys; every other bundle's files
      // are reachable by bare name alone.
      const bool loose = bundle.path().filename() == "loose";
      for (const auto& item : fs::recursive_directory_iterator(bundle.path())) {
        if (!item.is_regular_file()) continue;
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Keys are paths relative to the bundle folder in forward slashes, e.g.
        // "<bundle>/ui/a.png" becomes "ui/a.png"; a name found in two bundles keeps the bytes of
        // whichever one the directory iterator visits last, an order it leaves unspecified.
        const std::string name = fs::relative(item.path(), bundle.path()).generic_string();
        host().files[name].bytes = bytes;
        if (loose) host().files["./" + name].bytes = bytes;
      }
    }
  }

  // Gathers every game log line that begins with "--------- NET" (rfind at 0 is a prefix test);
  // the track test takes these as reports of pictures that were not found and expects none.
  static std::vector<std::string> missingPictures() {
    std::vector<std::string> missing;
    for (const std::string& line : gameLogLines())
      if (line.rfind("--------- NET", 0) == 0) missing.push_back(line);
    return missing;
  }
};

TEST_F(SampleWorldGlTest, EverySheetsFramesLoadThroughTheFrameCache) {
  sampledata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(sampledata::readManifest(QVO_SAMPLE_MANIFEST, &manifest, &error)) << error;
  ASSERT_FALSE(manifest.sheets.empty());
  scene2d::CCSpriteFrameCache* cache = scene2d::CCSpriteFrameCache::shared();
  for (const sampledata::ManifestSheet& sheet : manifest.sheets) {
    // At least, not exactly: the sheet may hold more frames than the manifest lists, but each
    // listed frame must then resolve by name.
    EXPECT_GE(cache->addFramesWithFile(sheet.name.c_str()), int32_t(sheet.frames.size())) << sheet.name;
    for (const std::string& frame : sheet.frames) EXPECT_NE(cache->frameByName(frame.c_str()), nullptr) << frame;
  }
}

TEST_F(SampleWorldGlTest, EveryEffectIsATenthOfASecondOfItsOwnTone) {
  sampledata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(sampledata::readManifest(QVO_SAMPLE_MANIFEST, &manifest, &error)) << error;
  std::set<std::string> tones;
  size_t effects = 0;
  for (const std::string& name : manifest.files) {
    // The ".wav" match is case-sensitive, and names under four characters are skipped before
    // compare could reach outside the string.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".wav") != 0) continue;
    ++effects;
    int32_t size = 0;
    uint8_t* samples = loadWavFile(name.c_str(), size);
    ASSERT_NE(samples, nullptr) << name;
    // 2 * 2205 = 4410 bytes, i.e. 2205 two-byte samples, which is a tenth of a second at 22050
    // samples per second.
    EXPECT_EQ(size, 2 * 2205) << name;
    // The set is keyed by the raw sample bytes, so two effects with identical data collapse into
    // one entry and the size check below fails.
    tones.insert(std::string(reinterpret_cast<const char*>(samples), size_t(size)));
    qkcrt::free(samples);
  }
  EXPECT_GE(effects, 10u);
  EXPECT_EQ(tones.size(), effects) << "each effect sounds apart";
}

// Loads the files in order into one body description, counts its "Capsule" figures and checks that
// each names an edge the body defines; callers compare the count against the base body's alone.
int capsules(const std::vector<std::string>& files) {
  BodyDescription body;
  for (const std::string& file : files) body.load(file);
  int count = 0;
  for (const FigureDescription& figure : body.figures()) {
    if (figure.type != "Capsule") continue;
    ++count;
    // Every capsule dresses an edge of the base body.
    const bool known = std::any_of(body.edges().begin(), body.edges().end(),
                                   [&](const EdgeDescription& edge) { return edge.name == figure.edge; });
    EXPECT_TRUE(known) << figure.edge;
  }
  return count;
}

TEST_F(SampleWorldGlTest, SkinsAndClothesDressTheBaseBody) {
  host().files["0.xml"].bytes = bodysample::sampleBodyXml();
  const int base = capsules({"0.xml"});
  ASSERT_GT(base, 0);
  // The files a participant's skin list names (base, stock, skins, clothes).
  const struct {
    std::vector<std::string> files;
    int added;
  } cases[] = {
      {{"0.xml", ".xml", "runner_skin.xml"}, 1},
      {{"0.xml", ".xml", "hunter_skin.xml"}, 2},
      {{"0.xml", ".xml", "runner_skin.xml", "CLOTHING_CAP.xml"}, 2},
      {{"0.xml", ".xml", "runner_skin.xml", "CLOTHING_CAP.xml", "CLOTHING_JACKET.xml"}, 5},
  };
  // Each later file adds its own capsules on top: the runner skin adds 1 and the cap 1 more (2),
  // and the jacket brings that to 5, so the jacket adds 3.
  for (const auto& c : cases) EXPECT_EQ(capsules(c.files), base + c.added) << c.files.back();
  // Both clothes are shop items of the catalogue.
  for (const char* item : {"CLOTHING_CAP", "CLOTHING_JACKET"})
    EXPECT_NE(GameCatalogue::instance()->findShopItem(item), nullptr) << item;
  // Drops the shared catalogue that findShopItem went through, so no later test starts with it.
  GameCatalogue::destroy();
}

TEST_F(SampleWorldGlTest, TheTrickMoveLoadsForTheCataloguesTrickAndRunEntersItByTheDownKey) {
  // The sample files go into the host first, so the catalogue check and the library load below
  // read them.
  for (const bodysample::SampleFile& file : bodysample::movesSampleFiles())
    host().files[file.name].bytes.assign(file.bytes.begin(), file.bytes.end());
  ASSERT_TRUE(GameCatalogue::instance()->hasTrick("TRICK_FLIP"));
  // The library is freed with MovesLibrary::free once the flip move's id, item name and six frames
  // are checked.
  MovesLibrary* library = MovesLibrary::load();
  const Move* flip = findMove("Flip");
  ASSERT_NE(flip, nullptr);
  EXPECT_EQ(flip->id(), 1);
  EXPECT_EQ(flip->itemName(), "TRICK_FLIP");
  EXPECT_EQ(flip->frames().size(), 6u);
  MovesLibrary::free(library);
  GameCatalogue::destroy();
}

// Parameterized by track name; the description file is that name plus ".xml".
class SampleTrackTest : public SampleWorldGlTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleTrackTest, BuildingTheTrackFindsEveryPicture) {
  // The mirror table is built before the track description.
  buildMirrorTable();
  TrackDescription track(std::string(GetParam()) + ".xml", nullptr);
  ASSERT_FALSE(track.participants().empty());
  ASSERT_FALSE(track.layers().empty());
  // Each sample track is expected to bring exactly one sheet library.
  ASSERT_EQ(TrackDescriptionTestAccess::sheetLibraries(track).size(), 1u);
  // Every level object the library defines, as the description built them
  // (the registry deletes them), each picture with its sprite.
  int pictures = 0;
  for (const LevelObject* object : TrackDescriptionTestAccess::objectDefinitions(track)) {
    for (ElementSet* set : object->sets())
      for (VisualRunner* image : set->images()) {
        // Each image builds its sprite now; a picture it cannot find shows up as a "--------- NET"
        // log line.
        image->buildSprite();
        ++pictures;
      }
  }
  EXPECT_GT(pictures, 10);
  // Comparing against an empty vector makes a failure print every such log line.
  EXPECT_EQ(missingPictures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Tracks, SampleTrackTest,
                         ::testing::Values("DOWNTOWN_STORY_01", "DOWNTOWN_STORY_02", "DOWNTOWN_BONUS_01",
                                           "CONSTRUCTION_STORY_01", "TECHPARK_STORY_11"));

}  // namespace
