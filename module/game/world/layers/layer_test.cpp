// Location layers on Mesa: buildings chained Out point to In point and
// their runners placed by hand-worked offsets; pictures by kind with their
// z orders and the tile batches; the view rectangle; image culling; only
// the play layer updating its buildings.
#include "module/game/world/layers/layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/test/geometry_printers.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/test/animation_render_access.h"
#include "module/game/test/building_access.h"
#include "module/game/test/geometry_debug_access.h"
#include "module/game/test/layer_access.h"
#include "module/game/test/level_fixture.h"
#include "module/game/world/buildings/building.h"
#include "module/game/world/debug/figure_circle.h"
#include "module/game/world/debug/figure_quad.h"
#include "module/game/world/debug/technical_layer.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/runners/particle_runner.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/runners/texture_folders.h"
#include "module/game/world/runners/visual_runner.h"
#include "module/game/world/triggers/trigger_kinds.h"
#include "module/game/world/triggers/trigger_runner_trick.h"

namespace {

// Layers here join a retained world layer on a 1024 by 768 window, with no texture folders set.
class LayerTest : public LevelOnGL {
 protected:
  void SetUp() override {
    LevelOnGL::SetUp();
    director->setWinSize(scene2d::CCSize(1024, 768));
    setTextureFolders({});
    worldLayer = scene2d::CCLayer::create();
    worldLayer->retain();
  }
  void TearDown() override {
    // Layers go first: each destructor takes its node off the world layer, which must still be
    // alive.
    layers_.clear();
    worldLayer->release();
    LevelOnGL::TearDown();
  }

  // Level object definitions, one per child of the text's root.
  void library(const std::string& xml) {
    // Each child becomes a level object under its tag name, the name that placements and nested
    // Objects use.
    for (const pugi::xml_node& child : element(xml).children())
      objects_[child.name()] = new LevelObject(child, triggerKinds());
  }
  // A layer of the placements of `layerXml` (children naming children of
  // `buildingsXml`), each with a building of its own.
  Layer& layer(const std::string& buildingsXml, const std::string& layerXml, int32_t type = 3, float deltaX = 0,
               float deltaY = 0) {
    // Each child of the layer text names a building definition by tag and gets a Building of its
    // own, so a name used twice yields separate runners; the layer's index is the count of layers
    // made before it and its factor is 1.
    const pugi::xml_node buildings = element(buildingsXml);
    std::vector<std::unique_ptr<LayerPlacement>> placements;
    for (const pugi::xml_node& child : element(layerXml).children()) {
      placements.push_back(std::make_unique<LayerPlacement>(child));
      placements.back()->setBuilding(std::make_unique<Building>(buildings.child(child.name()), objects_));
    }
    layers_.push_back(std::make_unique<Layer>("Layer", 1.0f, type, std::move(placements), deltaX, deltaY,
                                              int32_t(layers_.size()), worldLayer));
    return *layers_.back();
  }
  // One building of the objects, its area over the whole screen's worth.
  Layer& oneBuilding(const std::string& objects, int32_t type = 3) {
    // A single House placement with a 100 square box at the origin, on the given layer type.
    return layer("<B><House Width='100'>" + objects + "</House></B>",
                 "<L><House DeltaX='0' DeltaY='0' BoxX='0' BoxY='0' BoxWidth='100' BoxHeight='100'/></L>", type);
  }
  static Building& buildingOf(const Layer& layer, size_t i) { return *layer.placements()[i]->building(); }

  // A sheet whose frames lie on the shared picture "tiles.png".
  void putTileSheet(const std::string& name) {
    using namespace sprite_sheet;
    // Every sheet made here has one 4 by 4 frame on the same picture, so all of them share one
    // texture and thus one batch.
    host().files[name + ".plist"].bytes =
        sheet(frame(name + "_1.png", 4, 4), key("textureFileName") + text("tiles.png"));
  }

  scene2d::CCLayer* worldLayer = nullptr;
  LevelObjectMap objects_;
  std::vector<std::unique_ptr<Layer>> layers_;
};

TEST_F(LayerTest, BuildingsChainOutToInAndRunnersLandAtTheirObjectsBuildingAndLayerOffsets) {
  library(R"(<Lib>
      <Block><Elements><Platform X="10" Y="20" Width="100" Height="10"/></Elements><Objects><Post X="5" Y="-5"/></Objects></Block>
      <Post><Elements><Spawn X="1" Y="2" Name="s"/></Elements></Post></Lib>)");
  // Set before the layer is built, since the layer reads the world layer's scale only then.
  worldLayer->setScale(1.5f);
  Layer& play = layer(R"(<B><Roof Width="300" OutY="-50"><Block X="7" Y="8"/></Roof><Wall InX="20" InY="5" OutX="120"/></B>)",
                      R"(<L><Roof DeltaX="0" DeltaY="0"/>
                         <Wall DeltaX="10" DeltaY="3" BoxX="0" BoxY="-100" BoxWidth="100" BoxHeight="200"><Block X="1" Y="1"/></Wall>
                         <Roof DeltaX="0" DeltaY="0" InX="50"/></L>)",
                      3, 1000, 2);
  EXPECT_EQ(play.node()->getParent(), worldLayer);
  EXPECT_EQ(play.node()->getZOrder(), 3);
  EXPECT_EQ(play.node()->getAnchorPoint().x, 0.0f);
  EXPECT_EQ(play.node()->getAnchorPoint().y, 0.5f);
  EXPECT_EQ(play.baseScale(), 1.5f);

  // Roof at the origin; Wall at Roof's Out (300, -50) + (10, 3) - its In
  // (20, 5); the last Roof, its In now (50, 0), at Wall's Out (120, 0) on.
  struct Expected {
    double x, y;
    float rightEdge;
    scene2d::CCRect area;
  };
  // The last Roof is at (290, -52) + Wall's Out (120, 0) - its In (50, 0) = (360, -52); only
  // Wall's placement has a box, (0, -100, 100, 200) moved by (290, -52).
  const Expected expected[] = {{0, 0, 300, scene2d::CCRect()},
                               {290, -52, 390, scene2d::CCRect(290, -152, 100, 200)},
                               {360, -52, 660, scene2d::CCRect()}};
  ASSERT_EQ(play.activation().buildings().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Building& building = buildingOf(play, i);
    EXPECT_EQ(play.activation().buildings()[i], &building);
    EXPECT_EQ(building.position().x, expected[i].x) << i;
    EXPECT_EQ(building.position().y, expected[i].y) << i;
    EXPECT_EQ(BuildingTestAccess::rightEdge(building), expected[i].rightEdge) << i;
    EXPECT_EQ(BuildingTestAccess::layerIndex(building), int32_t(i));
    EXPECT_EQ(building.area(), expected[i].area) << i;
  }
  EXPECT_EQ(play.activation().lastBuilding(), &buildingOf(play, 2));

  // Block's platform: its element (10, 20) + Block (7, 8) + the building +
  // the layer's (1000, 2). The spawn of Post inside Block adds Post's own
  // offset (5, -5) too.
  const Building& roof = buildingOf(play, 0);
  ASSERT_EQ(roof.objects().size(), 1u);
  ASSERT_EQ(roof.elementSets().size(), 2u) << "Block's set, then Post's";
  ASSERT_EQ(roof.platforms().size(), 1u);
  // x is 10 + 7 + 0 + 1000 = 1017; y is 20 + 8 + 0 + 2 = 30.
  EXPECT_EQ(roof.platforms()[0]->bounds(), scene2d::CCRect(1017, 30, 100, 10));
  ASSERT_EQ(roof.spawns().size(), 1u);
  // x is 1 + 5 + 7 + 1000 = 1013; y is 2 - 5 + 8 + 2 = 7.
  EXPECT_EQ(roof.spawns()[0]->spawnPoint().x, 1013.0);
  EXPECT_EQ(roof.spawns()[0]->spawnPoint().y, 7.0);
  const Building& wall = buildingOf(play, 1);
  ASSERT_EQ(wall.platforms().size(), 1u) << "the placement's own Block";
  // The Wall placement's Block at (1, 1): 10 + 1 + 290 + 1000 = 1301 and 20 + 1 - 52 + 2 = -29.
  EXPECT_EQ(wall.platforms()[0]->bounds(), scene2d::CCRect(1301, -29, 100, 10));
  EXPECT_NE(wall.platforms()[0], buildingOf(play, 2).platforms()[0]) << "each placement its own runners";

  // Three buildings, each with one platform and one spawn.
  EXPECT_EQ(play.activation().runners().size(), 6u);
}

TEST_F(LayerTest, PicturesGoToTheNodeByKindAndTilesOfOneSheetShareABatchWhoseZTheFirstDecides) {
  putPicture("tiles.png", 64, 64);
  putTileSheet("v_bg");
  putTileSheet("v_Wall_L_01");
  putPicture("sign.png", 8, 8);
  putSheet("birds", 4);
  putSheet("glass", 4);
  for (const char* sheet : {"bonus_v4", "credits"}) putSheet(sheet, 3, 8, 8);
  // The plus is 10 wide and each numeral 20, the widths the item test's digit offsets come from.
  std::string digits = frame("num_+.png", 10, 10);
  for (char c = '0'; c <= '9'; ++c) digits += frame(std::string("num_") + c + ".png", 20, 10);
  putFrames("bonus_num", digits);
  putPicture("trick_disabled_up.png", 8, 8);
  putPicture("lock.png", 8, 8);

  struct Case {
    const char* firstTile;
    const char* secondTile;
    int32_t batchZ;
  };
  // The same two tiles in both orders: the batch's z follows whichever is added first, 100 for the
  // wall tile and 0 for "v_bg".
  for (const Case& c : {Case{"v_Wall_L_01", "v_bg", 100}, Case{"v_bg", "v_Wall_L_01", 0}}) {
    SCOPED_TRACE(c.firstTile);
    const std::string objects = std::string("<Yard><Elements>") + "<Image ClassName='" + c.firstTile +
                                "' X='5' Y='6' Width='4' Height='4'/>" + "<Image ClassName='" + c.secondTile +
                                "' Width='4' Height='4'/>" +
                                "<Image ClassName='sign' Depth='1' Width='8' Height='8'/>"
                                "<Image ClassName='sign' Width='8' Height='8'/>"
                                "<Image ClassName='sign' Type='2' Width='8' Height='8'/>"
                                "<Animation ClassName='birds' Width='4' Height='4'/>"
                                "<Particle ClassName='glass' Width='4' Height='4'/>"
                                "<Item Score='5'/>"
                                "<Trigger Type='7' X='100' Y='200' Width='40' Height='60'/></Elements></Yard>";
    // Type 1, not the play layer, so only placement and pictures are at stake.
    Layer& play = oneBuilding(objects, 1);
    const Building& yard = buildingOf(play, 0);
    ASSERT_EQ(yard.images().size(), 5u);
    const std::vector<VisualRunner*>& images = yard.images();

    EXPECT_EQ(LayerTestAccess::batchCount(play), 1u);
    scene2d::CCNode* batch = images[0]->sprite()->getParent();
    ASSERT_NE(dynamic_cast<scene2d::CCSpriteBatchNode*>(batch), nullptr);
    EXPECT_EQ(images[1]->sprite()->getParent(), batch);
    EXPECT_EQ(batch->getParent(), play.node());
    EXPECT_EQ(batch->getZOrder(), c.batchZ);
    EXPECT_EQ(images[0]->sprite()->getPosition().x, 5.0f);
    EXPECT_EQ(images[0]->sprite()->getPosition().y, 768.0f - 6.0f);

    // The Depth 1 sign at z 0, the plain sign and the Type 2 sign at 1.
    const int32_t imageZ[] = {0, 1, 1};
    for (size_t i = 2; i < 5; ++i) {
      EXPECT_EQ(images[i]->sprite()->getParent(), play.node()) << i;
      EXPECT_EQ(images[i]->sprite()->getZOrder(), imageZ[i - 2]) << i;
    }
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(images[i]->sprite()->isVisible(), i == 4) << "only Type 2 shows";
    // Only the Type 2 sign stays out of the culled list.
    EXPECT_EQ(LayerTestAccess::culledImages(play),
              (std::vector<VisualRunner*>{images[0], images[1], images[2], images[3]}));

    const ItemRunner& item = *yard.items()[0];
    ASSERT_NE(item.sprite(), nullptr);
    EXPECT_EQ(item.sprite()->getParent(), play.node());
    EXPECT_EQ(item.sprite()->getZOrder(), 20);
    ASSERT_FALSE(item.digitSprites().empty());
    for (const scene2d::CCSprite* digit : item.digitSprites()) EXPECT_EQ(digit->getZOrder(), 20);
    scene2d::CCSprite* animation = yard.animations()[0]->getSprite();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getParent(), play.node());
    EXPECT_EQ(animation->getZOrder(), 30000);
    EXPECT_EQ(animation->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(animation->getAnchorPoint().y, 1.0f);
    scene2d::CCSprite* particle = yard.particles()[0]->getSprite();
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->getZOrder(), 300);
    // The trick's icons over the middle of its area, the picture 23 lower.
    const TriggerRunnerTrick& trick = *yard.tricks()[0];
    ASSERT_NE(trick.icon(), nullptr);
    ASSERT_NE(trick.lockIcon(), nullptr);
    EXPECT_EQ(trick.icon()->getParent(), play.node());
    EXPECT_EQ(trick.icon()->getZOrder(), 199);
    // The area (100, 200, 40, 60) has its middle at (120, 230).
    EXPECT_EQ(trick.icon()->getPosition().x, 120.0f);
    EXPECT_EQ(trick.icon()->getPosition().y, 768.0f - 230.0f);
    EXPECT_EQ(trick.lockIcon()->getZOrder(), 198);
    EXPECT_EQ(trick.lockIcon()->getPosition().y, 768.0f - 230.0f - 23.0f);
    EXPECT_EQ(trick.lockIcon()->getScale(), 0.8f);
    // Each case builds its own layer; clearing here frees its batch and nodes before the next
    // case.
    layers_.clear();
  }
}

TEST_F(LayerTest, TheViewRectangleLiesLeftOfAndAboveTheCameraPoint) {
  Layer& play = oneBuilding("");
  play.update(500, 100);
  // 500 - 760 = -260 and 100 - 510 = -410.
  EXPECT_EQ(play.viewRect(), scene2d::CCRect(-260, -410, 760, 510));
  play.node()->setScale(2.0f);
  play.update(500, 100);
  // At node scale 2 the size halves to 380 by 255 and the origin follows: 500 - 380 = 120, 100 -
  // 255 = -155.
  EXPECT_EQ(play.viewRect(), scene2d::CCRect(120, -155, 380, 255));
}

TEST_F(LayerTest, ImagesHideOffTheLeftShowShortOfTheRightAndStayVisiblePastIt) {
  putPicture("sign.png", 101, 4);  // Width 100 is drawn 101 wide: x scale 1
  putPicture("stay.png", 101, 4);
  struct Step {
    float baseScale, scale, nodeX;
    std::vector<bool> visible;  // the images at x 0, 450, 1200, 1400
  };
  // In the first step left is 500 and right 1524: the image at 0 ends well before 500 and the
  // others start short of 1524. The fourth moves the right bound to 24, yet the images at 0 and
  // 450, already shown, stay.
  const Step steps[] = {
      // Bounds L = nx, R = 1024 + nx at baseScale 1.
      {1, 1, -500, {false, true, true, true}},
      {1, 1, -2200, {false, false, false, false}},
      {1, 1, 0, {true, true, false, false}},
      {1, 1, 1000, {true, true, false, false}},  // past the right bound: still shown
      // L = 253.33, R = 650.67 at baseScale 2; the node at half scale.
      {2, 0.5f, 0, {false, true, true, false}},
  };
  // A new layer is built only when baseScale changes, since the layer reads it once; the first
  // four steps share one layer, so each starts from the visibility the step before left.
  Layer* current = nullptr;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.nodeX);
    worldLayer->setScale(s.baseScale);
    if (!current || current->baseScale() != s.baseScale)
      current = &oneBuilding("<Row><Elements>"
                             "<Image ClassName='sign' X='0' Width='100' Height='4'/>"
                             "<Image ClassName='sign' X='450' Width='100' Height='4'/>"
                             "<Image ClassName='sign' X='1200' Width='100' Height='4'/>"
                             "<Image ClassName='sign' X='1400' Width='100' Height='4'/>"
                             "<Image ClassName='stay' X='-5000' Type='2' Width='100' Height='4'/>"
                             "</Elements></Row>",
                             1);
    Layer& layer = *current;
    layer.node()->setScale(s.scale);
    layer.node()->setPosition(scene2d::CCPoint(s.nodeX, 0));
    // In the last step, at node scale 0.5, 450 × 0.5 = 225 and 1200 × 0.5 = 600 fall short of
    // 650.67, while 1400 × 0.5 = 700 does not.
    layer.update(0, 0);
    const std::vector<VisualRunner*>& images = buildingOf(layer, 0).images();
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(images[i]->sprite()->isVisible(), s.visible[i]) << i;
    EXPECT_TRUE(images[4]->sprite()->isVisible()) << "Type 2 is never culled";
  }
  Layer& layer = *layers_.back();
  // reset hides the four culled images and leaves the Type 2 one shown.
  layer.reset();
  const std::vector<VisualRunner*>& images = buildingOf(layer, 0).images();
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(images[i]->sprite()->isVisible()) << i;
  EXPECT_TRUE(images[4]->sprite()->isVisible());
}

// An image goes off to the left by its right edge as drawn: a picture of
// another size than its element is scaled to the element's width, or
// mapped through its matrix.
TEST_F(LayerTest, AnImageHidesWhenItsDrawnRightEdgeLeavesTheScreen) {
  putPicture("wide.png", 200, 4);
  putPicture("narrow.png", 50, 4);
  const struct {
    const char* image;
    float drawnRightEdge;
  } cases[] = {
      {"<Image ClassName='wide' X='0' Width='99' Height='4'/>", 100},    // x scale 0.5
      {"<Image ClassName='narrow' X='0' Width='99' Height='4'/>", 100},  // x scale 2
      {"<Image ClassName='narrow' X='0' NativeX='49' NativeY='4' TrMatrix='300|0|0|4|0|0'/>", 300},
  };
  // Within a case the same layer serves both left bounds, so the first shows the hidden sprite and
  // the second hides it again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    Layer& layer = oneBuilding(std::string("<Row><Elements>") + c.image + "</Elements></Row>", 1);
    scene2d::CCSprite* sprite = buildingOf(layer, 0).images()[0]->sprite();
    // Bounds L = nx at baseScale 1: shown while L is short of the edge.
    for (const float left : {c.drawnRightEdge - 10, c.drawnRightEdge + 10}) {
      // A node at x -left puts the left bound exactly at left at baseScale 1.
      layer.node()->setPosition(scene2d::CCPoint(-left, 0));
      layer.update(0, 0);
      EXPECT_EQ(sprite->isVisible(), left < c.drawnRightEdge) << "left bound " << left;
    }
  }
}

TEST_F(LayerTest, OnlyThePlayLayerUpdatesTheBuildingsInView) {
  putSheet("birds", 4);
  const std::string birds = "<Flock><Elements><Animation ClassName='birds' Width='4' Height='4'/></Elements></Flock>";
  // With cy 50 the view spans x from cx - 760 to cx: at cx 50 it overlaps the area, at 2000 it
  // lies right of it, and at -0.5 it ends just short of x 0; layer types 1 and 2 never step.
  struct Case {
    int32_t type;
    float cx;
    bool stepped;
  };
  // The building's area is (0, 0, 100, 100); the view reaches 760 left of cx.
  for (const Case& c : {Case{3, 50, true}, Case{3, 2000, false}, Case{3, -0.5f, false}, Case{1, 50, false},
                        Case{2, 50, false}}) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.cx);
    Layer& layer = oneBuilding(birds, c.type);
    AnimationRunner& animation = *buildingOf(layer, 0).animations()[0];
    animation.play();
    // A step shows as a change in the tick or in the frame index.
    const auto state = [&] { return std::pair(animation.tick(), AnimationRenderTestAccess::frameIndex(animation)); };
    const auto before = state();
    layer.update(c.cx, 50);
    EXPECT_EQ(state() != before, c.stepped);
    layers_.clear();
  }
}

TEST_F(LayerTest, TileNames) {
  for (const char* name : {"v_black", "v_gray", "v_bg", "lab_bg", "v_CornerDown_L_01", "v_CornerUp_L_01", "v_ladder_L",
                           "v_LongCornerUp_L_01", "v_Wall_L_01", "v_Floor_01", "v_LongFloor_01"})
    EXPECT_TRUE(Layer::isTileName(name)) << name;
  // The empty name, a mirrored name, a trailing space and other letter case are all rejected.
  for (const char* name : {"", "v_Wall_R_01", "v_bg ", "V_BG", "sign"}) EXPECT_FALSE(Layer::isTileName(name)) << name;
}

}  // namespace

namespace {

TEST_F(LayerTest, WithTheGeometryDebugOnTwoHiddenOverlaysDrawThePlacedGeometry) {
  putPicture("v_back.png", 4, 4);
  const std::string objects = "<Shapes><Elements><Platform X='1' Y='2' Width='30' Height='4'/>"
                              "<Trapezoid Width='20' Height='5' Height1='8'/>"
                              "<Trigger Type='0' X='5' Y='5' Width='10' Height='10'/>"
                              "<Spawn X='3' Y='4' Name='s'/><Camera X='6' Y='7' Name='c'/></Elements></Shapes>";
  // Built with the debug off: no overlays at all.
  EXPECT_EQ(oneBuilding(objects).overlay(0), nullptr) << "off: no overlay";
  GeometryDebugTestAccess::setOn(true);
  Layer& play = oneBuilding(objects);
  // Overlays, once made, stay after the debug is switched off.
  GeometryDebugTestAccess::setOn(false);
  TechnicalLayer* surfaces = play.overlay(0);
  TechnicalLayer* areas = play.overlay(1);
  ASSERT_NE(surfaces, nullptr);
  ASSERT_NE(areas, nullptr);
  EXPECT_EQ(surfaces->getParent(), play.node());
  // The layer sets only the second overlay's z; the first's 101 is what TechnicalLayer::create
  // gives it.
  EXPECT_EQ(surfaces->getZOrder(), 101);
  EXPECT_EQ(areas->getZOrder(), 999);
  EXPECT_FALSE(surfaces->isVisible());
  EXPECT_FALSE(areas->isVisible());

  std::vector<int32_t> kinds;
  for (const TechnicalLayer* overlay : {surfaces, areas}) {
    // Each overlay's figure kinds in order, -1 closing each overlay.
    for (const auto& figure : overlay->figures()) kinds.push_back(figure->figureKind);
    kinds.push_back(-1);
  }
  // Triggers come last among a set's runners.
  EXPECT_EQ(kinds, (std::vector<int32_t>{kFigureQuad, kFigureTrapezoid, -1, kFigureCircle, kFigureCircle, kFigureQuad, -1}));
  const Building& shapes = buildingOf(play, 0);
  const auto& platform = static_cast<const Figure_quad&>(*surfaces->figures()[0]);
  // The same address: the figure points at the platform's own bounds.
  EXPECT_EQ(platform.rect(), &shapes.platforms()[0]->bounds()) << "follows the platform";
  const auto& spawn = static_cast<const Figure_circle&>(*areas->figures()[0]);
  EXPECT_EQ(spawn.center.x, 3.0f);
  // The spawn at (3, 4) with y flipped.
  EXPECT_EQ(spawn.center.y, 768.0f - 4.0f);
  // Both overlays draw with their figures in place.
  surfaces->draw();
  areas->draw();
}

}  // namespace
