// The sample moves library through the real host: from the archive the
// default build packs (data/animations.dz), mounted only while it loads,
// and from its loose files in the data folder.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "module/engine/api/api_stubs.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/test/xml_document_cache_access.h"
#include "tools/bodysample/moves_sample.h"

namespace {

// What a load gave, to compare two loads.
struct LoadedMove {
  std::string name;
  std::vector<MoveFrame> frames;
  size_t intervals;
  // Equal only when names, interval counts and every point of every frame match, each coordinate
  // compared exactly, so the two loads must give identical values and not merely close ones.
  bool operator==(const LoadedMove& other) const {
    if (name != other.name || intervals != other.intervals || frames.size() != other.frames.size()) return false;
    for (size_t f = 0; f < frames.size(); ++f) {
      if (frames[f].size() != other.frames[f].size()) return false;
      for (size_t p = 0; p < frames[f].size(); ++p) {
        const Point3F& a = frames[f][p];
        const Point3F& b = other.frames[f][p];
        if (a.x != b.x || a.y != b.y || a.z != b.z) return false;
      }
    }
    return true;
  }
};

// Runs the real loader on the files that DzTest's put and root_ provide. The C run-time is started
// for each test, and every service the load touches is torn down after it.
class MovesLibraryHostTest : public DzTest {
 protected:
  void SetUp() override {
    DzTest::SetUp();
    ASSERT_EQ(QkCrtStartup(), 0);
  }
  // The library is freed first, then the services the load used, then the C run-time, with
  // DzTest's teardown last: the reverse of SetUp.
  void TearDown() override {
    MovesLibrary::free(library_);
    XmlDocumentCache::destroy();
    SoundManager::shutdown();
    GameCatalogue::destroy();
    QkCrtShutdown(0);
    DzTest::TearDown();
  }

  // Reads the whole host file as bytes. A file that cannot be opened records a failure and yields
  // an empty string, so the test goes on with empty contents.
  static std::string readHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Keeps the library in library_ for TearDown to free, and snapshots each registered move in the
  // registry's order, taking the interval count rather than the intervals.
  std::vector<LoadedMove> load() {
    library_ = MovesLibrary::load();
    std::vector<LoadedMove> moves;
    for (const Move* move : listRegisteredMoves())
      moves.push_back({move->name(), move->frames(), move->intervals().size()});
    return moves;
  }

  MovesLibrary* library_ = nullptr;
};

TEST_F(MovesLibraryHostTest, TheSampleLoadsFromTheArchiveWithEveryFrameHoldingOnePointPerNode) {
  put("rom/animations.dz", readHostFile(QVO_SAMPLE_ANIMATIONS_ARCHIVE));
  const std::vector<LoadedMove> moves = load();

  // Without a catalogue listing its item the trick is left out.
  std::vector<bodysample::SampleMove> expected;
  for (const bodysample::SampleMove& move : bodysample::sampleMoves())
    if (move.id == 0) expected.push_back(move);
  // Sorted by name because the registry lists moves by name, so moves[i] and expected[i] must be
  // the same move.
  std::sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return std::string(a.name) < std::string(b.name); });
  ASSERT_EQ(moves.size(), expected.size());
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(moves[i].name, expected[i].name);
    ASSERT_EQ(int(moves[i].frames.size()), expected[i].frameCount) << moves[i].name;
    for (const MoveFrame& frame : moves[i].frames)
      EXPECT_EQ(frame.size(), bodysample::sampleNodeNames().size()) << moves[i].name;
  }
  // Jump lands through its event group and the reaction group it names.
  const MoveInterval& airborne = *findMove("Jump")->intervals().at(0);
  ASSERT_EQ(airborne.detectorHEvents().size(), 1u);
  ASSERT_EQ(airborne.detectorHEvents()[0].transitions().size(), 1u);
  EXPECT_EQ(airborne.detectorHEvents()[0].transitions()[0]->targetMove(), findMove("Land"));

  // Mounted only while loading, and no document is kept.
  EXPECT_EQ(QkDzDetach("animations.dz"), 0);
  // Moves_new.xml exists only inside the archive here, so once the archive is unmounted an open of
  // it must give 0.
  EXPECT_EQ(qkapi::qvoFileOpen("Moves_new.xml", "rb"), 0);
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*XmlDocumentCache::instance()), 0u);
}

TEST_F(MovesLibraryHostTest, WithoutTheArchiveTheLooseFilesLoadTheSame) {
  put("rom/animations.dz", readHostFile(QVO_SAMPLE_ANIMATIONS_ARCHIVE));
  const std::vector<LoadedMove> fromArchive = load();
  // The sample's four non-trick moves; checking the count keeps the later comparison from passing
  // on two empty loads.
  ASSERT_EQ(fromArchive.size(), 4u);
  MovesLibrary::free(library_);
  // Cleared so that TearDown never frees the first library a second time.
  library_ = nullptr;

  // With the archive gone, the loader has only the loose files copied in below, each under its own
  // name in rom/.
  std::filesystem::remove(root_ / "rom" / "animations.dz");
  for (const auto& entry : std::filesystem::directory_iterator(QVO_SAMPLE_ANIMATIONS_FOLDER))
    put("rom/" + entry.path().filename().string(), readHostFile(entry.path()));
  EXPECT_EQ(load(), fromArchive);
}

}  // namespace
