// Scores and distances that a track's files or a player's record carry to
// the end of a run: the points of the run's result and the lifetime
// distance stop at the 32-bit limits, and a score that is no number
// counts nothing.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/level_fixture.h"
#include "module/game/test/sample_moves.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/track/track_world.h"

namespace {

class ScoreLimitsTest : public WorldOnGL {
 protected:
  void SetUp() override {
    WorldOnGL::SetUp();
    worldLayer_ = scene2d::CCLayer::create();
    // Retained for the whole test, because each track's world is built on this layer; TearDown
    // releases it.
    worldLayer_->retain();
  }
  void TearDown() override {
    // Bodies go first, then the world, and the layer is released last.
    humans_.clear();
    world_.reset();
    worldLayer_->release();
    WorldOnGL::TearDown();
  }

  // A track of one block whose library holds the given items; each under
  // names of its own, as the game keeps the files it parsed.
  TrackWorld& trackWithItems(const std::string& items) {
    // Each call gets fresh names, lib1, set1, track1, then lib2, and so on, so no file parsed
    // before is reused.
    const std::string n = std::to_string(++tracks_);
    host().files["lib" + n + ".xml"].bytes =
        "<Root><Objects><Yard><Elements>" + items + "</Elements></Yard></Objects></Root>";
    host().files["set" + n + ".xml"].bytes =
        R"(<Root><Buildings><Block Width="1000"><Yard/></Block></Buildings><Sets><L FileName="lib)" + n +
        R"(.xml"/></Sets></Root>)";
    host().files["track" + n + ".xml"].bytes = R"(<Root><Sets><S FileName="set)" + n + R"(.xml"/></Sets>
           <Models><P Name="Runner" Type="1" Color="0x000000"/></Models>
           <Layers><Play Type="3"><Block DeltaX="0" DeltaY="0"/></Play></Layers></Root>)";
    // The old world goes before the new one is read, so two descriptions are never read at once.
    world_.reset();
    world_ = std::make_unique<TrackWorld>("track" + n + ".xml", worldLayer_);
    return *world_;
  }

  scene2d::CCLayer* worldLayer_ = nullptr;
  std::unique_ptr<TrackWorld> world_;
  int tracks_ = 0;
};

struct ScoreCase {
  const char* items;
  int32_t total;
};

// Shared by the track and body tests. A nan Score adds nothing (total 5), and inf counts as
// INT32_MAX, so with -1 it ends at INT32_MAX - 1.
const ScoreCase kScoreCases[] = {
    {R"(<Item X="0" Y="0" Score="nan"/><Item X="10" Y="0" Score="5"/>)", 5},
    {R"(<Item X="0" Y="0" Score="3e9"/>)", INT32_MAX},
    {R"(<Item X="0" Y="0" Score="-3e9"/>)", INT32_MIN},
    {R"(<Item X="0" Y="0" Score="2000000000"/><Item X="10" Y="0" Score="2000000000"/>)", INT32_MAX},
    {R"(<Item X="0" Y="0" Score="-2000000000"/><Item X="10" Y="0" Score="-2000000000"/>)", INT32_MIN},
    {R"(<Item X="0" Y="0" Score="inf"/><Item X="10" Y="0" Score="-1"/>)", INT32_MAX - 1},
};

TEST_F(ScoreLimitsTest, TheTracksTotalStopsAtTheLimits) {
  // Each case builds a new track, so each sum covers only that case's items.
  for (const ScoreCase& c : kScoreCases) EXPECT_EQ(trackWithItems(c.items).sumScore(), c.total) << c.items;
}

TEST_F(ScoreLimitsTest, TheBodysCollectedScoreStopsAtTheLimits) {
  for (const ScoreCase& c : kScoreCases) {
    // A fresh player body per case; the body is cleared at the end so the next case starts with no
    // collected score.
    ModelHuman& runner = body("Runner", true, 0, 0);
    pugi::xml_document items;
    items.load_string(c.items);
    std::vector<std::unique_ptr<ItemRunner>> taken;
    for (pugi::xml_node item : items.children()) {
      // taken goes at the end of the iteration, after humans_.clear() has removed the body holding
      // its items.
      taken.push_back(std::make_unique<ItemRunner>(item));
      runner.addItem(taken.back().get());
    }
    EXPECT_EQ(runner.collectedScore(), c.total) << c.items;
    humans_.clear();
  }
}

TEST_F(ScoreLimitsTest, TheLifetimeDistanceStopsAtTheLimit) {
  // 3e38 is above kMaxDistance, so even a zero-length run clamps it; a NaN run leaves 10
  // unchanged.
  struct Case {
    float before;
    float run;
    float after;
  } const cases[] = {
      {100.0f, 50.0f, 150.0f},
      {3e38f, 0.0f, UserRecord::kMaxDistance},
      {UserRecord::kMaxDistance, 3.4e38f, UserRecord::kMaxDistance},
      {10.0f, std::numeric_limits<float>::infinity(), UserRecord::kMaxDistance},
      {10.0f, std::numeric_limits<float>::quiet_NaN(), 10.0f},
  };
  for (const Case& c : cases) {
    UserRecord& record = *UserRecord::current();
    // The record is shared by all cases, so each case sets its own starting distance.
    record.distance = c.before;
    RunStatistics statistics;
    // A single step from x = 0 makes the run's distance equal to the point's x.
    statistics.addDistance(Point3D{c.run, 0, 0});
    statistics.addTo(record);
    EXPECT_EQ(record.distance, c.after) << c.before << " + " << c.run;
  }
}

}  // namespace
