// A small scripted world on Mesa: a level object placed inside another
// with an offset, holding a spawn point, coins of two groups and a bonus;
// a player and a pursuer born at the spawn; the player carried along a
// path past the items while every item is touch-tested for both bodies
// each frame, as the track world does; then a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/body/model_node.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/item_runner_access.h"
#include "module/game/test/level_fixture.h"
#include "module/game/test/model_human_access.h"
#include "module/game/test/particle_runner_access.h"
#include "module/game/test/sample_moves.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/items/distribute_coins.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/runners/particle_runner.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/runners/texture_folders.h"
#include "module/game/world/runners/visual_runner.h"
#include "module/game/world/triggers/trigger_kinds.h"
#include "module/game/world/triggers/trigger_runner.h"

namespace {

// The Block holds one Street at offset (1000, -10). The Street holds a spawn and four items. The
// test below treats the three Type='1' items as coins, whose values 5 + 10 + 5 total 20, and the
// untyped item as the bonus, worth 50.
constexpr char kLibrary[] =
    "<Library>"
    "<Block><Objects><Street X='1000' Y='-10'/></Objects></Block>"
    "<Street><Elements>"
    "  <Spawn X='0' Y='-77' Name='start' Animation='Run|0|0'/>"
    "  <Item Type='1' X='200' Y='-60' Score='5' GroupId='1'/>"
    "  <Item Type='1' X='300' Y='-60' Score='10' GroupId='2'/>"
    "  <Item Type='1' X='400' Y='-60' Score='5' GroupId='1'/>"
    "  <Item X='500' Y='-60' Score='50'/>"
    "</Elements></Street>"
    "</Library>";

// Where the building and the layer put the block.
const Point3D kBuilding{20, 30, 0};

// The loaded document is kept as a member next to the objects built from its nodes, so it lives as
// long as they do.
class LevelWorldTest : public WorldOnGL {
 protected:
  // The block's instance, its runners placed as the layer places them:
  // each at its object's offsets up the chain plus the building's.
  LevelObject* placeBlock() {
    EXPECT_TRUE(document_.load_string(kLibrary));
    // Each top-level element becomes a LevelObject keyed by its element name, here "Block" and
    // "Street"; the Block's `<Street .../>` entry carries that same name.
    for (const pugi::xml_node& child : document_.first_child().children())
      objects_[child.name()] = new LevelObject(child, triggerKinds());
    LevelObject* block = objects_.at("Block")->instantiate(objects_);
    for (const LevelObject* object : block->subObjects()) {
      Point3D offset = kBuilding;
      // Sums offsets up the parent chain and stops at the first object with no offset. For the
      // Street this gives (1000, -10) plus the building's (20, 30), which is (1020, 20).
      for (const LevelObject* o = object; o && o->offset(); o = o->parent()) offset.addXY(*o->offset());
      for (const ElementSet* set : object->sets())
        for (Runner* runner : set->allRunners()) {
          // Each runner is placed at the summed offset, but its start state is saved against the
          // building's offset alone.
          runner->placeAt(offset);
          runner->saveStartState(kBuilding);
        }
    }
    return block;
  }
  // Keeps, in item order, only the items whose dynamic type is CoinRunner, so the bonus is left
  // out.
  static std::vector<CoinRunner*> coinsOf(const ElementSet& set) {
    std::vector<CoinRunner*> coins;
    for (ItemRunner* item : set.items())
      if (auto* coin = dynamic_cast<CoinRunner*>(item)) coins.push_back(coin);
    return coins;
  }

  pugi::xml_document document_;
  LevelObjectMap objects_;
};

TEST_F(LevelWorldTest, BodiesAreBornAtTheSpawnAndOnlyThePlayerTakesEachItemInTheFirstFrameStrictlyInsideEighty) {
  LevelObject* block = placeBlock();
  ASSERT_EQ(block->sets().size(), 1u) << "the block's only set is the street's";
  const ElementSet& street = *block->sets()[0];
  ASSERT_EQ(street.spawns().size(), 1u);
  ASSERT_EQ(street.items().size(), 4u);

  // A new run: every runner back to its run-start look, then the coins.
  for (Runner* runner : street.allRunners()) runner->restart();
  // The coin values sum to 20, so a target of 100 is above the sum, and every coin is expected to
  // stay active.
  distributeCoins(100, coinsOf(street));
  for (const CoinRunner* coin : coinsOf(street)) EXPECT_TRUE(coin->isActive()) << "a target above the sum";

  const SpawnRunner& spawn = *street.spawns()[0];
  // The spawn's X is 0 + 1000 + 20 = 1020, and its Y is -77 - 10 + 30 = -57.
  EXPECT_EQ(spawn.spawnPoint().x, 1020.0);
  EXPECT_EQ(spawn.spawnPoint().y, -57.0);
  ModelHuman& player = body("Runner", true, 0, 0);
  ModelHuman& pursuer = body("Cop", false, 0, 0);
  for (ModelHuman* human : {&player, &pursuer}) {
    // Both bodies spawn from the same spawn point; each must start the move named in the spawn's
    // Animation and have its NPivot at (1020, -57).
    human->spawnAt(street.spawns()[0]);
    ASSERT_NE(human->moveController()->currentMove(), nullptr);
    EXPECT_EQ(human->moveController()->currentMove()->name(), "Run");
    EXPECT_NEAR(human->findNode("NPivot")->position().x, 1020.0, 1e-6);
    EXPECT_NEAR(human->findNode("NPivot")->position().y, -57.0, 1e-6);
  }

  // The items' centres as placed: X + 1000 + 20, Y - 10 + 30.
  std::map<const ItemRunner*, float> centreX;
  for (const ItemRunner* item : street.items()) {
    ASSERT_TRUE(ItemRunnerTestAccess::touchCentre(*item).has_value());
    // Every item's Y is -60 - 10 + 30 = -40.
    EXPECT_FLOAT_EQ(ItemRunnerTestAccess::touchCentre(*item)->y, -40.0f);
    centreX[item] = ItemRunnerTestAccess::touchCentre(*item)->x;
  }
  // The first item's X is 200 + 1000 + 20 = 1220.
  EXPECT_FLOAT_EQ(centreX[street.items()[0]], 1220.0f);

  // Both bodies' COM on the items' line, 10 further each frame: 80 short
  // of each item on some frame, taken on the next.
  const auto comX = [](int frame) { return 1020.0 + 10.0 * frame; };
  std::map<const ItemRunner*, int> takenOn;
  std::vector<int32_t> profileCoins;
  const int32_t coinsBefore = UserRecord::current()->getCoins();
  // The COM starts at 1020 and gains 10 per frame, reaching 1620 on frame 60, which is past the
  // last centre at 1520.
  for (int frame = 0; frame <= 60; ++frame) {
    player.moveTo("COM", Point3D{comX(frame), -40, 0});
    pursuer.moveTo("COM", Point3D{comX(frame), -40, 0});
    for (ItemRunner* item : street.items()) {
      // Records only the frame on which an item's taken flag first turns on; later frames find it
      // already taken.
      const bool before = ItemRunnerTestAccess::isTaken(*item);
      item->touchTest(&player);
      item->touchTest(&pursuer);
      if (!before && ItemRunnerTestAccess::isTaken(*item)) takenOn[item] = frame;
    }
    // The profile's coin gain since the loop began, one entry per frame, so entry `first` minus
    // entry `first - 1` is that frame's credit.
    profileCoins.push_back(UserRecord::current()->getCoins() - coinsBefore);
  }
  ASSERT_EQ(takenOn.size(), 4u);
  int32_t credited = 0;
  for (ItemRunner* item : street.items()) {
    // For the centre at 1220, frame 12 puts the COM at 1140, exactly 80 away, and frame 13 at
    // 1150, 70 away. So `first` is 13, and `first - 1` is never below 0, because frame 0 is at
    // least 200 away from every centre.
    int first = 0;
    while (std::fabs(comX(first) - centreX[item]) >= 80.0) ++first;
    EXPECT_EQ(std::fabs(comX(first - 1) - centreX[item]), 80.0) << "exactly 80 the frame before";
    EXPECT_EQ(takenOn[item], first) << centreX[item];
    // A coin reaches the profile in its frame.
    if (auto* coin = dynamic_cast<CoinRunner*>(item)) {
      EXPECT_EQ(profileCoins[size_t(first)] - profileCoins[size_t(first - 1)], coin->value());
      credited += coin->value();
    }
  }
  // 5 + 10 + 5 = 20 reaches the profile; the bonus's 50 goes to the player's score instead.
  EXPECT_EQ(profileCoins.back(), 20);
  EXPECT_EQ(credited, 20);
  // Coins are kept apart from `takenItems`, which holds only the bonus. The pursuer, touch-tested
  // at the same spot on every frame, takes nothing.
  EXPECT_EQ(player.takenItems(), std::vector<ItemRunner*>{street.items()[3]});
  EXPECT_EQ(player.collectedScore(), 50);
  EXPECT_EQ(ModelHumanTestAccess::takenCoins(player).size(), 3u);
  EXPECT_TRUE(pursuer.takenItems().empty());
  EXPECT_TRUE(ModelHumanTestAccess::takenCoins(pursuer).empty());
  // Each of the four pickups, coins and bonus alike, plays the same sound.
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>(4, "bonus_pickup.wav"));

  // The bonus's "+50" rises 200 in a second, then hides.
  const ItemRunner& bonus = *street.items()[3];
  ASSERT_EQ(bonus.digitSprites().size(), 3u);
  // The digits are expected to end 200 above this, at 1008.
  const float digitY = 768.0f + 40.0f;
  director->runWithScene(scene2d::CCScene::create());
  frameAt(0);
  for (scene2d::CCSprite* digit : bonus.digitSprites()) director->getRunningScene()->addChildZ(digit, 20);
  // Frames every 16 ms up to 1100 ms, which runs past the one-second rise.
  for (int ms = 16; ms <= 1100; ms += 16) frameAt(ms);
  for (scene2d::CCSprite* digit : bonus.digitSprites()) {
    EXPECT_NEAR(digit->getPositionY(), digitY + 200.0f, 0.01f);
    EXPECT_FALSE(digit->isVisible());
  }
  for (scene2d::CCSprite* digit : bonus.digitSprites()) digit->removeFromParentCleanup(true);

  // A restart and a new distribution make every item takeable again.
  for (Runner* runner : street.allRunners()) runner->restart();
  // Right after the restart, the expectation ties the taken flag to a nonzero `type()`: those
  // items still read as taken until coins are distributed again, and the other item is already
  // takeable.
  for (const ItemRunner* item : street.items()) EXPECT_EQ(ItemRunnerTestAccess::isTaken(*item), item->type() != 0);
  distributeCoins(100, coinsOf(street));
  for (ItemRunner* item : street.items()) {
    player.moveTo("COM", Point3D{centreX[item], -40, 0});
    item->touchTest(&player);
    EXPECT_TRUE(ItemRunnerTestAccess::isTaken(*item));
  }
  // 20 from the first pass plus 20 again, which is 40.
  EXPECT_EQ(UserRecord::current()->getCoins() - coinsBefore, 40);
  // Four pickup sounds per pass, two passes.
  EXPECT_EQ(soundsPlayed().size(), 8u);
}

TEST_F(LevelWorldTest, AFiringTriggerHidesItsSetsTriggerImagesThrowsItsParticlesAndPlaysItsAnimations) {
  putPicture("v_sign.png", 4, 4);
  putSheet("glass", 4);
  putSheet("birds", 4);
  // One Image has Type='2' and one has none; the Trigger has Type='0' and a 50 x 50 size.
  document_.load_string(
      "<Elements><Image ClassName='v_sign' Type='2'/><Image ClassName='v_sign'/>"
      "<Particle ClassName='glass' X='10' Y='10' Width='4' Height='4'/><Animation ClassName='birds'/>"
      "<Trigger Type='0' Width='50' Height='50'/></Elements>");
  // The set is built on its own, under the name "Yard" and with no owning object, using the
  // trigger kinds to make its Trigger.
  ElementSet set(document_.first_child(), "Yard", nullptr, triggerKinds());
  setTextureFolders({});
  for (VisualRunner* image : set.images()) {
    image->buildSprite();
    ASSERT_NE(image->sprite(), nullptr);
  }
  ASSERT_EQ(set.triggers().size(), 1u);
  ModelNode source(Point3D{0, 0, 0});
  // Firing from a node at the origin must act on the whole set: only the Type='2' image hides, the
  // particle flies, and the animation starts.
  set.triggers()[0]->fire(&source);
  EXPECT_FALSE(set.images()[0]->sprite()->isVisible()) << "a trigger image";
  EXPECT_TRUE(set.images()[1]->sprite()->isVisible());
  EXPECT_TRUE(ParticleRunnerTestAccess::isFlying(*set.particles()[0]));
  EXPECT_TRUE(set.animations()[0]->isStarted());
}

}  // namespace
