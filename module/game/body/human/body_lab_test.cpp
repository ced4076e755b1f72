// The sample body over platforms in the body lab: it lands, runs, jumps on
// a key, falls at a gap, and dies against a wall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/nodes/cc_node.h"
#include "module/game/body/human/body_lab.h"
#include "module/game/body/test/human_test_rig.h"
#include "module/game/body/key_combination.h"
#include "module/game/body/key_entry.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model_node.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/world/runners/placed_spawn.h"
#include "module/game/world/stats/run_statistics.h"

namespace {

class BodyLabTest : public HumanTest {
 protected:
  void SetUp() override {
    HumanTest::SetUp();
    loadSampleMoves();
    putSound("bodyfall1.wav");
    qkcrt::srand(1);
  }
  static std::unique_ptr<KeyCombination> up() {
    KeyEntry entry;
    entry.init(nullptr, 1);
    return std::make_unique<KeyCombination>(std::vector<KeyEntry>{entry}, std::vector<KeyEntry>{}, true);
  }
};

// The frame on which each move began, as the sample data plays them; the
// layout: ground from x 800 to 2400 with its top at 0, a wall from x 1500
// to 1600 standing 400 high on it.
struct MoveChange {
  int tick;
  const char* move;
};

TEST_F(BodyLabTest, TheSampleBodyLandsRunsJumpsOnAKeyAndDiesAgainstAWall) {
  scene2d::CCNode* parent = scene2d::CCNode::create();
  parent->retain();
  ModelHuman& body = human(participant("Runner", true), parent);
  auto ground = platformAt(800, 0, 1600, 100);
  auto wall = platformAt(1500, -400, 100, 400);
  BodyLab lab;
  lab.bodies = {&body};
  lab.platforms = {ground.get(), wall.get()};
  // Spawned by Fall with its pivot 250 above the ground.
  PlacedSpawn spawn(1000, -250, "Fall|0|0");
  body.spawnAt(spawn.get());
  EXPECT_EQ(body.moveController()->currentMove()->name(), "Fall");

  std::vector<MoveChange> changes;
  std::string last = "Fall";
  int diedOn = 0;
  int leftOn = 0;
  const ModelNode& detectorH = *body.findNode("DetectorH");
  for (int tick = 1; tick <= 600 && body.isActive(); ++tick) {
    if (tick == 120) body.keyInput().set(up());
    lab.frame();
    if (!body.isActive()) leftOn = tick;
    const Move* move = body.moveController()->currentMove();
    const std::string name = body.isRagdoll() ? "ragdoll" : move ? move->name() : "-";
    if (name == last) continue;
    if (name == "Land") {
      EXPECT_EQ(detectorH.position().y, 0.0) << "the foot probe on the top, tick " << tick;
    }
    if (name == "ragdoll") diedOn = tick;
    changes.push_back({tick, name == "ragdoll" ? "ragdoll" : move->name().c_str()});
    last = name;
  }
  const std::vector<std::pair<int, std::string>> expected = {
      {75, "Land"}, {88, "Run"}, {120, "Jump"}, {138, "Fall"}, {213, "Land"}, {226, "Run"}, {335, "ragdoll"}};
  ASSERT_EQ(changes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(changes[i].tick, expected[i].first) << expected[i].second;
    EXPECT_EQ(changes[i].move, expected[i].second);
  }
  // The jump: the key at tick 120 was used up.
  EXPECT_EQ(body.keyInput().held(), nullptr);
  // The wall: the fall's two lines, the sound and the run's end.
  const std::vector<std::string> lines = logLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "saveH = 0, saveV = 0, saveI = 0");
  EXPECT_EQ(lines.back().rfind("Frame = ", 0), 0u);
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"bodyfall1.wav"});
  EXPECT_TRUE(MainGame::instance()->isEnded()) << "the run ended by the death";
  EXPECT_EQ(body.statistics().getDeathBoneBreak(), 1);
  // The ragdoll leaves the world 120 frames after its fall.
  EXPECT_FALSE(body.isActive());
  EXPECT_EQ(leftOn, diedOn + 120);
  EXPECT_FALSE(body.isInPlay());
  humans_.clear();
  parent->release();
}

}  // namespace
