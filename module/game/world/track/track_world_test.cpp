// The track world on Mesa with real bodies of the sample: occupancy of the
// play layer's buildings, what a frame updates, moves and lets bodies
// touch; the runner lists and sums; the camera's start; a restart; tracks
// without a play layer, a player or their files.
#include "module/game/world/track/track_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/body/detector_pair.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/moves/moves_library.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/animation_render_access.h"
#include "module/game/test/building_access.h"
#include "module/game/test/detector_pair_access.h"
#include "module/game/test/item_runner_access.h"
#include "module/game/test/layer_access.h"
#include "module/game/test/level_fixture.h"
#include "module/game/test/mirror_table_access.h"
#include "module/game/test/sample_moves.h"
#include "module/game/world/buildings/building.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/runners/camera_runner.h"
#include "module/game/world/runners/placed_spawn.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/runners/texture_folders.h"
#include "module/game/world/runners/visual_runner.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"

namespace {

// Two blocks of the play layer, at 0 and at 5000, each with the activation
// box (x, -1000) to (x + 1000, 1000); the far layer holds one more.
constexpr char kTrack[] = R"(<Root>
  <Sets><S FileName="set.xml"/></Sets><Coins Value="30"/>
  <Models><P Name="Runner" Type="1" Color="0x000000"/><B Name="Cop" Color="0xFF0000"/></Models>
  <Layers>
    <Far Type="1" Factor="0.5"><Block DeltaX="0" DeltaY="0" BoxX="0" BoxY="-1000" BoxWidth="1000" BoxHeight="2000"/></Far>
    <Play Type="3" Factor="1">
      <Block DeltaX="0" DeltaY="0" BoxX="0" BoxY="-1000" BoxWidth="1000" BoxHeight="2000"/>
      <Block DeltaX="4000" DeltaY="0" BoxX="0" BoxY="-1000" BoxWidth="1000" BoxHeight="2000"/>
    </Play>
  </Layers></Root>)";
// The Block building holds one Yard. Block is placed once in Far and twice in Play, making three
// Yards.
constexpr char kSet[] = R"(<Root><Buildings><Block Width="1000"><Yard/></Block></Buildings>
  <Sets><L FileName="lib.xml"/></Sets></Root>)";
// Yard's four elements make four runners per block. The Item has no Type, so it is a bonus; with
// three blocks that is 12 runners, 3 bonuses and no coins.
constexpr char kLibrary[] = R"(<Root><Objects><Yard><Elements>
  <Platform X="100" Y="900" Width="100" Height="10" FramesToMove="1000" Vx="1"/>
  <Animation ClassName="birds" Width="4" Height="4"/>
  <Item X="500" Y="0" Score="3"/>
  <Image ClassName="sign" X="10" Y="10" Width="4" Height="4"/>
  </Elements></Yard></Objects></Root>)";

// Fixture on a GL-backed world. It provides the sheet and picture that the library's class names
// use, and a retained world layer that the layers' nodes join.
class TrackWorldTest : public WorldOnGL {
 protected:
  void SetUp() override {
    WorldOnGL::SetUp();
    putSheet("birds", 4);
    putPicture("sign.png", 4, 4);
    put("track.xml", kTrack);
    put("set.xml", kSet);
    put("lib.xml", kLibrary);
    worldLayer = scene2d::CCLayer::create();
    // Retained so the layer outlives autorelease across the test; TearDown releases it after the
    // world is gone.
    worldLayer->retain();
  }
  void TearDown() override {
    // The bodies go first: their statistics read what they took.
    humans_.clear();
    world.reset();
    worldLayer->release();
    WorldOnGL::TearDown();
  }

  void put(const std::string& path, const std::string& text) { host().files[path].bytes = text; }
  // The world before goes first: level objects are one registry.
  TrackWorld& load(const std::string& path = "track.xml") {
    world.reset();
    world = std::make_unique<TrackWorld>(path, worldLayer);
    return *world;
  }
  // A body of the sample spawned running at the point, in play, in the world.
  ModelHuman& runner(const std::string& name, bool player, double x, double y) {
    // The body is spawned running, set in play, and updated once before the world lists it, so its
    // position is already set.
    ModelHuman& human = body(name, player, x, y);
    PlacedSpawn spawn(x, y, "Run|0|0");
    human.spawnAt(spawn.get());
    human.setInPlay(true);
    human.update();
    world->addBody(&human);
    return human;
  }
  static void moveBody(ModelHuman& body, double x, double y) { body.moveTo("COM", Point3D{x, y, 0}); }
  // Born again at the point, running: its moves go on from there.
  static void respawnAt(ModelHuman& body, double x, double y) {
    PlacedSpawn spawn(x, y, "Run|0|0");
    body.spawnAt(spawn.get());
  }

  // Play-layer buildings in placement order: 0 is the block at x 0, and 1 is the block at x 5000.
  Building& block(size_t i) const { return *world->mainLayer()->activation().buildings()[i]; }
  const std::vector<Building*>& occupied() const { return world->mainLayer()->activation().occupied(); }
  // The frame counts as an update when either the animation's tick or its render frame index
  // changes.
  static bool stepsOnUpdate(AnimationRunner& animation, const std::function<void()>& frame) {
    const auto before = std::pair(animation.tick(), AnimationRenderTestAccess::frameIndex(animation));
    frame();
    return std::pair(animation.tick(), AnimationRenderTestAccess::frameIndex(animation)) != before;
  }

  scene2d::CCLayer* worldLayer = nullptr;
  std::unique_ptr<TrackWorld> world;
};

TEST_F(TrackWorldTest, TheWorldGathersTheLayersAndEveryRunnerInLayerOrder) {
  // Resetting the table to default lets the last check show that building the world fills it.
  MirrorTable::shared() = MirrorTable();  // as before the first world
  TrackWorld& track = load();
  ASSERT_EQ(track.layers().size(), 2u);
  EXPECT_EQ(track.mainLayer(), track.layers()[1]);
  EXPECT_EQ(track.findLayerByType(1), track.layers()[0]);
  EXPECT_EQ(track.findLayerByType(2), nullptr);
  EXPECT_EQ(track.layers()[0]->node()->getParent(), worldLayer);
  EXPECT_EQ(track.coinTarget(), 30);
  EXPECT_EQ(track.participants().size(), 2u);
  // A track with no Music element still has one music entry.
  EXPECT_EQ(track.music().size(), 1u);
  // One Far block and two Play blocks, each with four runners.
  ASSERT_EQ(track.runners().size(), 12u) << "four runners in each of three blocks";
  std::vector<Runner*> expected = track.layers()[0]->activation().runners();
  for (Runner* runner : track.mainLayer()->activation().runners()) expected.push_back(runner);
  EXPECT_EQ(track.runners(), expected);
  // The Yard's only item has type 0, so it is a bonus and not a coin.
  EXPECT_TRUE(track.coinRunners().empty());
  EXPECT_EQ(track.countBonuses(), 3);
  EXPECT_TRUE(track.spawnRunners().empty());
  EXPECT_FALSE(MirrorTableTestAccess::drawn(MirrorTable::shared()).empty()) << "the mirror table is filled first";
}

// The camera at 20000 has no block in view, yet occupancy still follows the bodies. Both start at
// 500, inside block 0's box from 0 to 1000.
TEST_F(TrackWorldTest, ABuildingStaysOccupiedUntilItsLastBodyLeavesAndBodiesNotStartedAreNeverInside) {
  TrackWorld& track = load();
  ModelHuman& player = runner("Runner", true, 500, 0);
  ModelHuman& cop = runner("Cop", false, 500, 0);
  track.bindLayers();
  const auto camera = [&] { track.setCameraPosition(20000, 0); };  // in view: nothing

  camera();
  EXPECT_EQ(occupied(), std::vector<Building*>{&block(0)}) << "entered once, with two bodies";
  EXPECT_EQ(BuildingTestAccess::bodiesInside(block(0)), (std::vector<ModelHuman*>{&player, &cop}));
  EXPECT_EQ(player.lastBuilding(), &block(0));
  camera();
  EXPECT_EQ(BuildingTestAccess::bodiesInside(block(0)).size(), 2u) << "listed once";

  // 3000 lies between the boxes, so the player leaves block 0 while the cop keeps it occupied.
  moveBody(player, 3000, 0);
  camera();
  EXPECT_EQ(occupied(), std::vector<Building*>{&block(0)});
  EXPECT_EQ(BuildingTestAccess::bodiesInside(block(0)), std::vector<ModelHuman*>{&cop});
  // 5500 lies inside block 1's box, from 5000 to 6000.
  moveBody(cop, 5500, 0);
  camera();
  EXPECT_EQ(occupied(), std::vector<Building*>{&block(1)}) << "the second leaves, the other block is entered";
  EXPECT_FALSE(block(0).isOccupied());
  EXPECT_EQ(cop.lastBuilding(), &block(1));

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"start delay running", [&] { cop.setStarted(false); }},
      {"out of play after finishing", [&] { cop.setInPlay(false); }},
      {"out of the world", [&] { cop.setActive(false); }},
  };
  // Each case first restores the cop into block 1, then shows that a single flag makes it leave.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cop.setStarted(true);
    cop.setInPlay(true);
    cop.setActive(true);
    camera();
    ASSERT_TRUE(block(1).contains(&cop));
    c.change();
    camera();
    EXPECT_FALSE(block(1).contains(&cop)) << "leaves, though its bounds still meet the box";
    EXPECT_TRUE(occupied().empty());
  }
}

// When the body leaves, which here happens through setStarted(false), its detectors drop every
// contact in the block.
TEST_F(TrackWorldTest, ALeavingBodysDetectorsForgetTheBuildingsSurfaces) {
  TrackWorld& track = load();
  ModelHuman& player = runner("Runner", true, 500, 0);
  track.bindLayers();
  track.setCameraPosition(20000, 0);
  ASSERT_TRUE(block(0).contains(&player));
  DetectorPair* detectors = player.interaction()->detectors();
  ASSERT_NE(detectors, nullptr);
  // The block's floor moved under the vertical detector's node: the
  // detector takes it.
  QuadRunner* floor = block(0).collisionRunners().at(0);
  const ModelNode* node = player.findNode("DetectorV");
  ASSERT_NE(node, nullptr);
  const scene2d::CCRect& area = floor->bounds();
  // Shifts the floor so that its bounds' centre sits on the DetectorV node.
  floor->moveBy(Point3D{node->position().x - area.getMinX() - area.size.width / 2,
                        node->position().y - area.getMinY() - area.size.height / 2, 0});
  detectors->update(*floor);
  ASSERT_EQ(DetectorPairTestAccess::verticalContacts(*detectors), std::vector<QuadRunner*>{floor});
  player.setStarted(false);
  track.setCameraPosition(20000, 0);
  EXPECT_TRUE(DetectorPairTestAccess::verticalContacts(*detectors).empty());
  EXPECT_TRUE(DetectorPairTestAccess::horizontalContacts(*detectors).empty());
}

// The player starts at 3000, in neither block. Each frame puts block 0 in view and then steps.
TEST_F(TrackWorldTest, AFrameUpdatesWhatIsInViewAndMovesAndTouchesWhatBodiesAreIn) {
  TrackWorld& track = load();
  ModelHuman& player = runner("Runner", true, 3000, 0);  // between the blocks
  track.bindLayers();
  for (size_t i = 0; i < 2; ++i) {
    // Both blocks' platforms and animations are started, so any stillness comes from the world,
    // not from the runners.
    static_cast<PlatformRunner*>(block(i).platforms()[0])->startOwnMotion();
    block(i).animations()[0]->play();
  }
  const double startX[] = {block(0).platforms()[0]->position().x, block(1).platforms()[0]->position().x};
  const auto frame = [&] {
    track.setCameraPosition(500, 0);  // block 0 in view
    track.step();
  };

  // In view without bodies: it ticks, its runners stay.
  EXPECT_TRUE(stepsOnUpdate(*block(0).animations()[0], frame));
  EXPECT_EQ(block(0).platforms()[0]->position().x, startX[0]);
  EXPECT_FALSE(stepsOnUpdate(*block(1).animations()[0], frame)) << "out of view";

  // A body in block 1, out of view: its runners move and the body takes
  // its bonus, but it does not tick.
  respawnAt(player, 5500, 0);
  ItemRunner& bonus = *block(1).items()[0];
  EXPECT_FALSE(ItemRunnerTestAccess::isTaken(bonus));
  EXPECT_FALSE(stepsOnUpdate(*block(1).animations()[0], frame));
  EXPECT_GT(block(1).platforms()[0]->position().x, startX[1]) << "a frame of its track";
  EXPECT_TRUE(ItemRunnerTestAccess::isTaken(bonus));
  EXPECT_EQ(player.takenItems(), std::vector<ItemRunner*>{&bonus});
  EXPECT_EQ(block(0).platforms()[0]->position().x, startX[0]);
  EXPECT_FALSE(ItemRunnerTestAccess::isTaken(*block(0).items()[0]));

  // A restart puts every runner back to its run start and empties the lists.
  track.resetLayers();
  EXPECT_TRUE(occupied().empty());
  EXPECT_FALSE(block(1).isOccupied());
  EXPECT_FALSE(ItemRunnerTestAccess::isTaken(bonus));
  for (Layer* layer : track.layers())
    for (VisualRunner* image : LayerTestAccess::culledImages(*layer)) EXPECT_FALSE(image->sprite()->isVisible());
}

// Two bonuses (10.9 and 5), one coin of Type 1, two trick triggers of which only T1 has a Score,
// one spawn point and two camera points.
constexpr char kScoreLibrary[] = R"(<Root><Objects><Yard><Elements>
  <Item X="0" Y="0" Score="10.9"/><Item X="100" Y="0" Score="5"/><Item Type="1" X="200" Y="0" Score="50"/>
  <Trigger Type="7" Name="T1" ItemName="Flip" Score="100" X="0" Y="0" Width="10" Height="10"/>
  <Trigger Type="7" Name="T2" ItemName="Flip" X="20" Y="0" Width="10" Height="10"/>
  <Spawn X="1" Y="2" Name="start"/><Camera X="7" Y="8" Name="cam"/><Camera X="9" Y="9" Name="other"/>
  </Elements></Yard></Objects></Root>)";

TEST_F(TrackWorldTest, ScoresBonusesTricksAndTheRunnerLists) {
  // The shop item makes the tricks' ItemName known to the player record.
  UserRecord::current()->addShopItem("Flip", "TRICK", false);
  put("lib.xml", kScoreLibrary);
  put("one.xml", R"(<Root><Sets><S FileName="set.xml"/></Sets><Models><P Name="Runner" Type="1" Color="0x000000"/></Models>
      <Layers><Play Type="3"><Block DeltaX="100" DeltaY="200"/></Play></Layers></Root>)");
  TrackWorld& track = load("one.xml");
  // 10 + 5 + 100 + 0 = 115. The coin's 50 is left out.
  EXPECT_EQ(track.sumScore(), 115) << "10.9 counts 10; coins nothing";
  EXPECT_EQ(track.countBonuses(), 2);
  EXPECT_EQ(track.countTricks(), 2);
  ASSERT_EQ(track.coinRunners().size(), 1u);
  EXPECT_EQ(track.coinRunners()[0]->score(), 50.0f);
  ASSERT_EQ(track.spawnRunners().size(), 1u);
  EXPECT_EQ(track.spawnRunners()[0]->name(), "start");
  ASSERT_EQ(track.cameraRunners().size(), 2u);

  ModelHuman& player = runner("Runner", true, 100, 200);
  block(0).items()[0]->touchTest(&player);
  ASSERT_TRUE(ItemRunnerTestAccess::isTaken(*block(0).items()[0]));
  EXPECT_EQ(track.countBonuses(), 2) << "taken items still count";

  GameCamera camera;
  camera.activate();
  camera.setPosition(Point3D{-1, -1, 0});
  track.placeCamera();
  // Camera point (7, 8) plus the block's DeltaX and DeltaY of (100, 200) gives (107, 208).
  EXPECT_EQ(camera.node().position().x, 107.0) << "the first camera point, placed with its block";
  EXPECT_EQ(camera.node().position().y, 208.0);

  // Only the open trick is withdrawn and refreshed; the done one stays done.
  TriggerRunnerTrick& done = *block(0).tricks()[0];
  TriggerRunnerTrick& open = *block(0).tricks()[1];
  done.deactivate(false);
  ASSERT_FALSE(done.isOpen());
  // Records the events posted while it is alive. Only the open trick's withdrawal posts a hide.
  PostedEvents posted;
  track.refreshTricks();
  EXPECT_EQ(posted.trickHidden.size(), 1u);
  EXPECT_FALSE(done.isOpen());
  EXPECT_TRUE(open.isOpen());
}

// kLibrary has no Camera element, so any earlier position is replaced by the origin.
TEST_F(TrackWorldTest, TheCameraStartsAtTheOriginWithoutACameraPoint) {
  TrackWorld& track = load();
  GameCamera camera;
  camera.activate();
  camera.setPosition(Point3D{50, 60, 0});
  track.placeCamera();
  EXPECT_EQ(camera.node().position().x, 0.0);
  EXPECT_EQ(camera.node().position().y, 0.0);
}

TEST_F(TrackWorldTest, TheSettingsFindThePlayerAmongTheWorldsBodies) {
  TrackWorld& track = load();
  ModelHuman& cop = runner("Cop", false, 0, 0);
  GameSettings* settings = GameSettings::instance();
  // setModels stores the player body it finds at that call. A body added later is seen only by
  // findPlayerModel, or by setModels when called again.
  settings->setModels(&track);
  EXPECT_EQ(settings->getPlayerModel(), nullptr) << "bots only";
  ModelHuman& player = runner("Runner", true, 0, 0);
  runner("Second", true, 0, 0);
  // Two player bodies: playerBody returns the first one added.
  EXPECT_EQ(settings->findPlayerModel(), &player) << "the first of the players";
  EXPECT_EQ(settings->getPlayerModel(), nullptr) << "kept until set again";
  settings->setModels(&track);
  EXPECT_EQ(settings->getPlayerModel(), &player);
  EXPECT_EQ(track.playerBody(), &player);
  EXPECT_NE(track.playerBody(), &cop);
  // Clearing the settings' pointer keeps it from outliving this world.
  settings->setModels(nullptr);
}

TEST_F(TrackWorldTest, TracksWithoutAPlayLayerAPlayerOrTheirFilesBuildAndStep) {
  struct Case {
    const char* track;
    const char* logged;
  };
  put("noplay.xml", R"(<Root><Sets><S FileName="set.xml"/></Sets><Models><P Name="R" Type="1" Color="0x0"/></Models>
      <Layers><Far Type="1"><Block DeltaX="0" DeltaY="0" BoxX="0" BoxY="-1000" BoxWidth="1000" BoxHeight="2000"/></Far></Layers></Root>)");
  put("noplayer.xml", R"(<Root><Sets><S FileName="set.xml"/></Sets><Models><B Name="Cop" Color="0x0"/></Models>
      <Layers><Play Type="3"><Block DeltaX="0" DeltaY="0" BoxX="0" BoxY="-1000" BoxWidth="1000" BoxHeight="2000"/></Play></Layers></Root>)");
  put("broken.xml", "<Root><Layers><Play Type=\"3\">");
  put("badset.xml", R"(<Root><Sets><S FileName="nothere.xml"/></Sets><Models><P Name="R" Type="1" Color="0x0"/></Models>
      <Layers><Play Type="3"><Block DeltaX="0" DeltaY="0"/></Play></Layers></Root>)");
  // badset.xml has a play layer and a player participant, so nothing is expected in the log. Its
  // set file is missing, so nothing is placed.
  const Case cases[] = {
      {"noplay.xml", "TrackWorld: noplay.xml has no play layer (Type 3); it runs empty"},
      {"noplayer.xml", "TrackWorld: noplayer.xml has no player participant"},
      {"broken.xml", "TrackWorld: broken.xml has no play layer (Type 3); it runs empty"},
      {"absent.xml", "TrackWorld: absent.xml has no player participant"},
      {"badset.xml", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    // The previous case's bodies are deleted before load replaces the world.
    humans_.clear();
    TrackWorld& track = load(c.track);
    ModelHuman& body = runner("Cop", false, 500, 0);
    track.bindLayers();
    track.setCameraPosition(500, 0);
    track.step();
    track.refreshTricks();
    track.placeCamera();
    // Only bots were added in every case, so there is no player body.
    EXPECT_EQ(track.playerBody(), nullptr);
    EXPECT_TRUE(body.isActive());
    if (c.logged) {
      const std::vector<std::string> lines = gameLogLines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.logged), lines.end());
    }
  }
}

}  // namespace
