// The skin on Mesa: the sprites a body's capsules get, where they go as the
// nodes move, a human's skin shown only in play, bodies without a usable
// image or with more capsules than the table holds, and the pixels of a
// drawn capsule and triangle.
#include <cmath>
#include <string>
#include <vector>

#include "module/framework/base/cc_array.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/scene_gl_fixture.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/capsule_placement.h"
#include "module/game/body/draw_triangle_layer.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/test/model_object_access.h"
#include "module/game/world/humans/human_run_record.h"
#include "tools/bodysample/png_writer.h"
#include "tools/bodysample/sample_body.h"

namespace {

using scene2d::CCNode;
using scene2d::CCSprite;


constexpr scene2d::ccColor3B kRed{255, 0, 0};

// Each test gets the two skin images and a retained layer to parent bodies on. TearDown releases
// the layer before clearing game state and the shared caches.
class BodySkinTest : public SceneOnGL {
 protected:
  void SetUp() override {
    SceneOnGL::SetUp();
    putImages();
    parent = scene2d::CCLayer::create();
    // Held by the fixture until TearDown, which releases it before purging the autorelease stack.
    parent->retain();
  }
  void TearDown() override {
    parent->release();
    resetGameState();
    scene2d::CCAutoreleaseStack::purge();
    // A human's taser loads its lightning sheets.
    scene2d::CCSpriteFrameCache::purgeShared();
    scene2d::CCTextureCache::purgeShared();
    scene2d::CCFileUtils::purgeShared();
    SceneOnGL::TearDown();
  }

  void putImages() {
    // A skin needs both images: erasing rect.png alone leaves a body with no batches.
    const std::vector<uint8_t> disc = bodysample::discImage(50);
    const std::vector<uint8_t> bar = bodysample::rectangleImage(100, 50);
    host().files["circle.png"].bytes.assign(disc.begin(), disc.end());
    host().files["rect.png"].bytes.assign(bar.begin(), bar.end());
  }

  static std::vector<CCNode*> children(const CCNode* node) {
    std::vector<CCNode*> out;
    for (uint32_t i = 0; i < node->getChildrenCount(); ++i)
      out.push_back(static_cast<CCNode*>(node->getChildren()->objectAtIndex(i)));
    return out;
  }

  // Each capsule's sprites where the placement puts them now.
  static void expectLaidOut(const ModelObject& body) {
    // Recomputes the placement from the capsule's current node positions and margins, using window
    // height kHeight, so the check holds after any move. Caps sit at start and end. The bar is
    // anchored at start, with x scale equal to length times 0.01 (a 30-long capsule gives 0.3) and
    // the capsule's rotation.
    for (size_t i = 0; i < body.capsules().size(); ++i) {
      SCOPED_TRACE(body.capsules()[i]->name());
      const ModelEdge& capsule = *body.capsules()[i];
      const CapsulePlacement placed = placeCapsule(capsule.firstNode()->position(), capsule.secondNode()->position(),
                                                   capsule.startFraction(), capsule.endFraction(), float(kHeight), 0);
      const auto& sprites = ModelObjectTestAccess::skinSprites(body, i);
      EXPECT_EQ(sprites[0]->getPosition(), placed.start);
      EXPECT_EQ(sprites[2]->getPosition(), placed.end);
      EXPECT_EQ(sprites[1]->getPosition(), placed.start);
      EXPECT_FLOAT_EQ(sprites[1]->getScaleX(), placed.length * 0.01f);
      EXPECT_FLOAT_EQ(sprites[1]->getRotation(), placed.rotation);
    }
  }

  scene2d::CCLayer* parent = nullptr;
};

TEST_F(BodySkinTest, EveryCapsuleGetsTwoCapsAndABarInTheBodysColour) {
  BodyRig rig({{"0.xml", bodysample::sampleBodyXml()}}, kModelPrimitive, {10, 200, 30}, parent);
  const ModelObject& body = *rig.body();
  ASSERT_NE(ModelObjectTestAccess::circleBatch(body), nullptr);
  ASSERT_NE(ModelObjectTestAccess::rectangleBatch(body), nullptr);
  // Each capsule has two caps and one bar, so 24 circles and 12 bars mean the sample body has 12
  // capsules.
  EXPECT_EQ(ModelObjectTestAccess::circleBatch(body)->getChildrenCount(), 24u);
  EXPECT_EQ(ModelObjectTestAccess::rectangleBatch(body)->getChildrenCount(), 12u);
  for (CCNode* batch : {static_cast<CCNode*>(ModelObjectTestAccess::circleBatch(body)), static_cast<CCNode*>(ModelObjectTestAccess::rectangleBatch(body))}) {
    EXPECT_EQ(batch->getParent(), &body);
    // Both batches sit on the body itself at z order 2 with tag 200.
    EXPECT_EQ(batch->getZOrder(), 2);
    EXPECT_EQ(batch->getTag(), 200);
    EXPECT_TRUE(batch->isVisible()) << "a level object shows its skin";
  }
  EXPECT_EQ(ModelObjectTestAccess::triangleLayer(body)->getZOrder(), 200) << "triangles over the capsules";
  EXPECT_TRUE(body.isVisible());
  for (size_t i = 0; i < body.capsules().size(); ++i) {
    SCOPED_TRACE(i);
    const float radius = float(body.capsules()[i]->width());
    const auto& sprites = ModelObjectTestAccess::skinSprites(body, i);
    for (CCSprite* sprite : sprites) {
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->getZOrder(), 1);
      EXPECT_EQ(sprite->getTag(), 0);
      EXPECT_EQ(sprite->getColor(), (scene2d::ccColor3B{10, 200, 30}));
    }
    for (CCSprite* cap : {sprites[0], sprites[2]}) {
      EXPECT_EQ(cap->getParent(), ModelObjectTestAccess::circleBatch(body));
      // Caps scale uniformly by radius times 0.04, so a radius of 5 gives 0.2. The bar is 2%
      // thicker: 0.204.
      EXPECT_FLOAT_EQ(cap->getScaleX(), radius * 0.04f);
      EXPECT_FLOAT_EQ(cap->getScaleY(), radius * 0.04f);
      EXPECT_EQ(cap->getAnchorPoint(), (scene2d::CCPoint{0.5f, 0.5f}));
    }
    EXPECT_EQ(sprites[1]->getParent(), ModelObjectTestAccess::rectangleBatch(body));
    EXPECT_FLOAT_EQ(sprites[1]->getScaleY(), radius * 0.04f * 1.02f);
    // The bar's anchor sits at its left middle, so it grows from placed.start along its rotation,
    // while the caps centre on their points.
    EXPECT_EQ(sprites[1]->getAnchorPoint(), (scene2d::CCPoint{0.0f, 0.5f}));
  }
  expectLaidOut(body);
  // Index 12 is the first past the sample body's 12 capsules.
  EXPECT_EQ(ModelObjectTestAccess::skinSprites(body, 12)[0], nullptr) << "entries past the capsules stay empty";
}

TEST_F(BodySkinTest, TheSkinFollowsTheNodesAndABarOfLengthZeroKeepsItsTurn) {
  // AB runs along x from (10, 10) to (40, 10) with margins 0.1 and 0.2. BC runs from B to (40, 40)
  // and is 30 long.
  BodyRig rig(bodyScene(bodyNode("A", 10, 10) + bodyNode("B", 40, 10) + bodyNode("C", 40, 40),
                        bodyEdge("AB", "A", "B", 30) + bodyEdge("BC", "B", "C", 30),
                        R"(<C Type="Capsule" Edge="AB" Radius1="5" Margin1="0.1" Margin2="0.2"/>)"
                        R"(<C Type="Capsule" Edge="BC" Radius1="5"/>)"));
  // Moves the whole body so that A lands at (20, 30). updateSkin then has to reposition every
  // sprite.
  rig.body()->moveTo({20, 30, 0}, "A");
  rig.body()->updateSkin();
  expectLaidOut(*rig.body());
  EXPECT_FLOAT_EQ(ModelObjectTestAccess::skinSprites(*rig.body(), 1)[1]->getRotation(), 90.0f) << "BC points down the screen";

  // Putting C on top of B gives BC a length of zero. The bar's x scale drops to 0, and the test
  // expects its rotation to stay at 90.
  rig.node("C").setPositionXYZ(rig.node("B").position().x, rig.node("B").position().y, 0);
  rig.body()->updateSkin();
  EXPECT_FLOAT_EQ(ModelObjectTestAccess::skinSprites(*rig.body(), 1)[1]->getRotation(), 90.0f);
  EXPECT_FLOAT_EQ(ModelObjectTestAccess::skinSprites(*rig.body(), 1)[1]->getScaleX(), 0.0f);
}

TEST_F(BodySkinTest, AHumanShowsItsSkinOnlyWhileInPlay) {
  host().files["0.xml"].bytes = bodysample::sampleBodyXml();
  ParticipantDescriptor participant;
  participant.skins = {"0.xml"};
  participant.color = {255, 0, 0};
  // The human has one skin file and is red, and it starts out of play.
  ModelHuman rig(&participant, parent, makeHumanRunRecord);
  ModelObject& body = *rig.body();
  auto expectShown = [&](bool shown) {
    EXPECT_EQ(ModelObjectTestAccess::circleBatch(body)->isVisible(), shown);
    EXPECT_EQ(ModelObjectTestAccess::rectangleBatch(body)->isVisible(), shown);
    EXPECT_EQ(ModelObjectTestAccess::triangleLayer(body)->isVisible(), shown);
    EXPECT_EQ(body.isVisible(), shown);
  };
  // While out of play, no part of the skin shows, even after updateSkin.
  expectShown(false);
  body.updateSkin();
  expectShown(false);

  rig.setInPlay(true);
  body.moveTo({300, 200, 0}, "NPivot");
  body.updateSkin();
  expectShown(true);
  expectLaidOut(body);

  rig.setInPlay(false);
  // Taken before the move, to show that a hidden skin is not laid out again.
  const scene2d::CCPoint before = ModelObjectTestAccess::skinSprites(body, 0)[0]->getPosition();
  body.moveTo({0, 0, 0}, "NPivot");
  body.updateSkin();
  expectShown(false);
  EXPECT_EQ(ModelObjectTestAccess::skinSprites(body, 0)[0]->getPosition(), before) << "hidden where it was";
}

TEST_F(BodySkinTest, ABodyWhoseSkinImageIsMissingHasNoSkin) {
  // Only rect.png is removed. circle.png is still there, yet neither batch is made and capsule 0
  // gets no sprites.
  host().files.erase("rect.png");
  BodyRig rig({{"0.xml", bodysample::sampleBodyXml()}}, kModelPrimitive, kRed, parent);
  EXPECT_EQ(ModelObjectTestAccess::circleBatch(*rig.body()), nullptr);
  EXPECT_EQ(ModelObjectTestAccess::rectangleBatch(*rig.body()), nullptr);
  EXPECT_EQ(ModelObjectTestAccess::skinSprites(*rig.body(), 0)[0], nullptr);
  rig.body()->updateSkin();
  // Calling updateSkin on a body without a skin leaves it visible and on its parent.
  EXPECT_TRUE(rig.body()->isVisible());
  EXPECT_EQ(rig.body()->getParent(), parent);
  EXPECT_NE(host().allOutput().find("body: the skin images circle.png and rect.png cannot be used"), std::string::npos);
}

TEST_F(BodySkinTest, CapsulesPastTwoHundredGetNoSprites) {
  std::string figures;
  // 201 capsules on one edge, one past the 200 that get sprites.
  for (int i = 0; i < 201; ++i) figures += R"(<C Type="Capsule" Edge="E" Radius1="4"/>)";
  BodyRig rig(bodyScene(bodyNode("A", 0, 0) + bodyNode("B", 10, 0), bodyEdge("E", "A", "B", 10), figures));
  EXPECT_EQ(rig.body()->capsules().size(), 201u);
  // Sprites stop at 200 capsules, giving 400 caps and 200 bars. Index 199, the last capsule with
  // sprites, still has its bar.
  EXPECT_EQ(ModelObjectTestAccess::circleBatch(*rig.body())->getChildrenCount(), 400u);
  EXPECT_EQ(ModelObjectTestAccess::rectangleBatch(*rig.body())->getChildrenCount(), 200u);
  EXPECT_NE(ModelObjectTestAccess::skinSprites(*rig.body(), 199)[1], nullptr);
  rig.body()->updateSkin();
  EXPECT_NE(host().allOutput().find("body: 201 capsules; those past 200 have no skin"), std::string::npos);
}

// One capsule along y = 14 from x = 10 to 40 (radius 5) and one triangle
// in the body's own space, drawn red on black in a 64 x 48 window: screen
// y = 48 - y.
TEST_F(BodySkinTest, ACapsuleAndATriangleDrawInTheBodysColour) {
  // The scene holds the parent layer, so runWithScene draws the body.
  scene2d::CCScene* scene = scene2d::CCScene::create();
  scene->addChild(parent);
  const std::string text = bodyScene(
      bodyNode("A", 10, 14) + bodyNode("B", 40, 14) + bodyNode("P", 8, 44) + bodyNode("Q", 28, 44) +
          bodyNode("R", 18, 30),
      bodyEdge("AB", "A", "B", 30),
      R"(<C Type="Capsule" Edge="AB" Radius1="5"/><T Type="Triangle" Node1="P" Node2="Q" Node3="R"/>)");
  BodyRig rig({{"body.xml", text}}, kModelPrimitive, kRed, parent);
  rig.body()->updateSkin();
  director->runWithScene(scene);
  frameAt(0);

  // Body y 14 becomes screen row 48 - 14 = 34.
  const int32_t barY = kHeight - 14;
  for (int32_t x : {12, 25, 38}) expectRGB(x, barY, 0xFF0000);  // along the bar
  // x 6 is 4 left of A at x 10, inside the radius-5 cap. barY + 3 is inside the half-thickness of
  // 5 and barY + 9 is outside it. x 50 is 10 past B at 40, beyond the end cap.
  expectRGB(6, barY, 0xFF0000);                                   // in the start cap, past the bar's end
  expectRGB(25, barY + 3, 0xFF0000);                              // across the bar's thickness
  expectRGB(25, barY + 9, 0x000000);                              // beside it
  expectRGB(50, barY, 0x000000);                                  // past the end cap
  // The triangle's centroid, (18, 39.3) in the body, and points beside it.
  expectRGB(18, kHeight - 39, 0xFF0000);
  // (40, 40) lies right of the triangle, whose x spans 8 to 28. (18, 26) lies below R, whose y of
  // 30 is the triangle's lowest.
  expectRGB(40, kHeight - 40, 0x000000);
  expectRGB(18, kHeight - 26, 0x000000);
}

}  // namespace
