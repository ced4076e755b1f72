// The game camera: the follow step with its two limits, zoom clamps, each
// layer's scale and easing, the layers' placement, fixed points and the
// current camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/body/camera_target.h"
#include "module/game/test/game_camera_access.h"
#include "module/game/test/layer_camera_link_access.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/camera/layer_camera_link.h"
#include "module/game/world/layers/layer.h"

namespace {

// A 1024×768 window and an active camera following target over targetNode, not owning it; each
// test places the nodes by hand.
class GameCameraTest : public BodyTest {
 protected:
  void SetUp() override {
    BodyTest::SetUp();
    scene2d::CCDirector::shared()->setWinSize({1024, 768});
    camera = std::make_unique<GameCamera>();
    camera->activate();
    target.init(&targetNode, false);
    // owned is false because target and targetNode are fixture members that the camera must not
    // delete.
    camera->setTarget(&target, false);
  }
  void TearDown() override {
    // The camera goes first: its destructor may free an owned fixed point and drops the links
    // before the layers they point into are destroyed.
    camera.reset();
    layers.clear();
    // Restores the global limit that some tests change.
    cameraStepLimit = defaultCameraStepLimit;
    BodyTest::TearDown();
  }

  // Layers of the factors, linked to the camera.
  void link(std::initializer_list<float> factors) {
    for (float factor : factors)
      layers.push_back(std::make_unique<Layer>("Layer", factor, 1, std::vector<std::unique_ptr<LayerPlacement>>{},
                                               0.0f, 0.0f, int32_t(layers.size()), nullptr));
    std::vector<Layer*> pointers;
    for (const std::unique_ptr<Layer>& layer : layers) pointers.push_back(layer.get());
    // addLayers appends, so calling link twice would link the first layers again.
    camera->addLayers(pointers);
  }
  static void place(ModelNode& node, Point3D previous, Point3D now) {
    // Position, then previous, so update sees exactly the motion from previous to now.
    node.setPositionXYZExact(now.x, now.y, 0);
    node.setPreviousXYZ(previous.x, previous.y, 0);
  }
  double cameraX() const { return camera->node().position().x; }
  const LayerCameraLink& linkOf(size_t i) const { return *GameCameraTestAccess::layerLinks(*camera)[i]; }

  std::unique_ptr<GameCamera> camera;
  ModelNode targetNode{Point3D{}};
  CameraTarget target;
  std::vector<std::unique_ptr<Layer>> layers;
};

TEST_F(GameCameraTest, ACameraMovingWithItsTargetKeepsMovingWithoutCorrection) {
  // Both move by 3 a frame and the target sits where the camera lands, so the correction is 3 − 3
  // + 0.15 × 0 = 0.
  place(camera->node(), {0, 0, 0}, {3, 0, 0});
  place(targetNode, {3, 0, 0}, {6, 0, 0});
  camera->update();
  EXPECT_EQ(cameraX(), 6.0);
  EXPECT_EQ(camera->node().previousPosition().x, 3.0);
  place(targetNode, {6, 0, 0}, {9, 0, 0});
  camera->update();
  EXPECT_EQ(cameraX(), 9.0) << "step 0: its own motion of (3, 0)";
}

TEST_F(GameCameraTest, TheStepIsLimitedToTheStepLimitAndTheMoveTo50) {
  struct Case {
    float limit;
    double jump;
    double moved;
  };
  // At rest, the target jumping by `jump`: step = jump + 0.15 jump.
  for (const Case& c : {Case{2.0f, 100, 2}, Case{80.0f, 100, 50}, Case{80.0f, 40, 46}, Case{2.0f, -100, -2},
                        Case{2.0f, 1, 1.15}}) {
    SCOPED_TRACE(testing::Message() << c.limit << " / " << c.jump);
    cameraStepLimit = c.limit;
    place(camera->node(), {0, 0, 0}, {0, 0, 0});
    place(targetNode, {0, 0, 0}, {c.jump, 0, 0});
    camera->update();
    EXPECT_NEAR(cameraX(), c.moved, 1e-12);
    // The step is scaled as a vector, so a purely horizontal step leaves y at 0.
    EXPECT_EQ(camera->node().position().y, 0.0);
  }
}

TEST_F(GameCameraTest, TheFiftyUnitCapHoldsForTheWholeMoveInertiaIncluded) {
  cameraStepLimit = 1000.0f;
  // Moving by 100 and 30 behind a target moving by 100: 100 + 30 from
  // where it was, cut to 50.
  place(camera->node(), {0, 0, 0}, {100, 0, 0});
  place(targetNode, {300, 0, 0}, {400, 0, 0});
  camera->update();
  EXPECT_EQ(cameraX(), 150.0);
}

TEST_F(GameCameraTest, WithoutATargetItDriftsToTheOrigin) {
  // With no target, t and tp are the origin, so only the 15 % pull acts: 10 − 0.15 × 10 = 8.5.
  camera->setTarget(nullptr, false);
  place(camera->node(), {10, 0, 0}, {10, 0, 0});
  camera->update();
  EXPECT_DOUBLE_EQ(cameraX(), 8.5) << "closing 15 % of the gap to (0, 0)";
}

TEST_F(GameCameraTest, UpdateDoesNothingUntilActivatedOrReset) {
  GameCamera idle;
  // Constructing idle made it current, displacing the fixture camera.
  EXPECT_EQ(GameCamera::current(), &idle) << "the last made";
  EXPECT_FALSE(GameCameraTestAccess::isFollowing(idle));
  idle.setTarget(&target, false);
  place(targetNode, {0, 0, 0}, {100, 0, 0});
  // following_ is still false after construction, so update returns before moving even though the
  // target jumped by 100.
  idle.update();
  EXPECT_EQ(idle.node().position().x, 0.0);
  // activate makes the fixture camera current again; reset on idle then turns following on without
  // making idle current.
  camera->activate();
  EXPECT_EQ(GameCamera::current(), camera.get());
  idle.reset();
  EXPECT_TRUE(GameCameraTestAccess::isFollowing(idle));
  EXPECT_EQ(idle.target(), nullptr);
}

TEST_F(GameCameraTest, ACameraDestroyedWhileCurrentIsNoLongerCurrent) {
  // Destroying the current camera leaves no current one.
  camera.reset();
  EXPECT_EQ(GameCamera::current(), nullptr);
}

TEST_F(GameCameraTest, ZoomIsClampedAndAnEqualZoomChangesNothing) {
  link({1.0f});
  struct Case {
    float asked;
    float zoom;
  };
  for (const Case& c : {Case{2.0f, 1.3f}, Case{0.05f, 0.1f}, Case{0.7f, 0.7f}, Case{1.3f, 1.3f}}) {
    // The cases run in order on one camera; 2.0 becomes 1.3 and 0.05 becomes 0.1, and 1.3 after
    // 0.7 is again a change.
    camera->setZoom(c.asked, true);
    EXPECT_EQ(camera->zoom(), c.zoom) << c.asked;
  }
  camera->setZoom(0.5f, false);
  // Each pushToLayers advances an easing link by one frame, so frame reaches 10.
  for (int i = 0; i < 10; ++i) camera->pushToLayers();
  ASSERT_EQ(linkOf(0).frame(), 10);
  // Equal to zoom_, so setZoom returns before touching the link.
  camera->setZoom(0.5f, false);
  EXPECT_EQ(linkOf(0).frame(), 10) << "no new easing";
}

TEST_F(GameCameraTest, EachLayerTakesTheZoomThroughItsFactorToATenth) {
  link({1.0f, 0.5f, 0.0f, 0.25f});
  // Factor 0.5 at zoom 0.5 gives the divisor (2 − 1) × 0.5 + 1 = 1.5, so the scale is 1 / 1.5
  // rounded to tenths, 0.7. Factor 0 gives divisor 1 and scale 1.
  camera->setZoom(0.5f, true);
  EXPECT_EQ(LayerCameraLinkTestAccess::targetScale(linkOf(0)), 0.5f);
  EXPECT_FLOAT_EQ(LayerCameraLinkTestAccess::targetScale(linkOf(1)), 0.7f) << "1 / 1.5 = 0.666 to a tenth";
  EXPECT_EQ(LayerCameraLinkTestAccess::targetScale(linkOf(2)), 1.0f);
  EXPECT_FLOAT_EQ(LayerCameraLinkTestAccess::targetScale(linkOf(3)), 0.8f) << "1 / 1.25";
  EXPECT_FLOAT_EQ(layers[1]->node()->getScale(), 0.7f) << "at once";
}

TEST_F(GameCameraTest, AFactorThatGivesNoScaleKeepsItsTarget) {
  link({-1.0f, 1.0f});
  camera->setZoom(0.8f, true);
  const float before = LayerCameraLinkTestAccess::targetScale(linkOf(0));
  // The link for factor −1 returns before resetting its frame, so it keeps the 0.8-zoom target and
  // starts no easing.
  camera->setZoom(0.5f, false);
  EXPECT_EQ(LayerCameraLinkTestAccess::targetScale(linkOf(0)), before) << "(1/0.5 - 1) × -1 + 1 = 0";
  EXPECT_FALSE(LayerCameraLinkTestAccess::isEasing(linkOf(0)));
  EXPECT_EQ(LayerCameraLinkTestAccess::targetScale(linkOf(1)), 0.5f) << "the other layers go on";
}

TEST_F(GameCameraTest, AZoomChangeEasesInThirtyFramesAndANewOneStartsFromTheOldTarget) {
  link({1.0f});
  camera->setZoom(0.5f, true);
  // An immediate 0.5, then an ease toward 1.0 with start 0.5 and frame 0.
  camera->setZoom(1.0f, false);
  scene2d::CCNode* node = layers[0]->node();
  for (int frame = 1; frame <= 15; ++frame) camera->pushToLayers();
  // Frame 15 of 30: q = 1 and f = 8 × 15 / 30 − 1 − 2 = 1, so the scale is 0.5 + 1 × 0.5 × 0.5 =
  // 0.75.
  EXPECT_FLOAT_EQ(node->getScale(), 0.75f);
  EXPECT_TRUE(LayerCameraLinkTestAccess::isEasing(linkOf(0)));
  for (int frame = 16; frame <= 29; ++frame) camera->pushToLayers();
  EXPECT_TRUE(LayerCameraLinkTestAccess::isEasing(linkOf(0)));
  // At frame 30, q = 2 and f = 8 − 4 − 2 = 2, which gives exactly the target; duration ≤ frame
  // then ends the easing.
  camera->pushToLayers();
  EXPECT_EQ(node->getScale(), 1.0f);
  EXPECT_FALSE(LayerCameraLinkTestAccess::isEasing(linkOf(0))) << "ended at 30";

  camera->setZoom(0.5f, false);
  for (int frame = 1; frame <= 10; ++frame) camera->pushToLayers();
  const float shown = node->getScale();
  // The new ease starts from the old target of 0.5, so the next frame shows about 0.5 whatever the
  // eased scale displayed.
  camera->setZoom(0.8f, false);
  EXPECT_EQ(LayerCameraLinkTestAccess::startScale(linkOf(0)), 0.5f) << "the old target, not the " << shown << " shown";
  EXPECT_EQ(linkOf(0).frame(), 0);
}

TEST_F(GameCameraTest, TheLayersArePlacedThroughTheirFactorAndScale) {
  link({1.0f, 0.5f});
  camera->setZoom(0.5f, true);
  camera->setPosition(Point3D{200, 100, 0});
  camera->pushToLayers();
  const scene2d::CCPoint& play = layers[0]->node()->getPosition();
  // x = halfWidth − x × scale × factor and y = factor × y × scale − halfHeight × scale, here with
  // scale 0.5 and factor 1.
  EXPECT_FLOAT_EQ(play.x, 512.0f - 200 * 0.5f);
  EXPECT_FLOAT_EQ(play.y, 100 * 0.5f - 384 * 0.5f);
  const scene2d::CCPoint& far = layers[1]->node()->getPosition();
  // The far layer uses its own scale, 0.7 from factor 0.5, in both terms.
  EXPECT_FLOAT_EQ(far.x, 512.0f - 200 * 0.7f * 0.5f);
  EXPECT_FLOAT_EQ(far.y, 0.5f * 100 * 0.7f - 384 * 0.7f);
}

TEST_F(GameCameraTest, SetPositionStandsAtThePointAtRestFollowingAFixedPoint) {
  camera->setPosition(Point3D{120, -40, 0});
  EXPECT_EQ(camera->node().position().x, 120.0);
  EXPECT_EQ(camera->node().previousPosition().y, -40.0);
  // setPosition passes owned as true, so this fixed point is the camera's to free.
  EXPECT_TRUE(GameCameraTestAccess::ownsTarget(*camera));
  EXPECT_EQ(camera->target()->getPosition().x, 120.0);
  // %f prints six decimals.
  EXPECT_EQ(logLines().back(), "SP = 120.000000 -40.000000");
  camera->update();
  EXPECT_EQ(camera->node().position().x, 120.0) << "nothing to correct";
  camera->setPosition(Point3D{0, 0, 0});  // the owned fixed point before is freed
}

TEST_F(GameCameraTest, DetachingFollowsThePointTwentyFramesAhead) {
  place(targetNode, {10, 5, 0}, {14, 4, 0});
  // The target moved by (4, −1); 20 frames on from (14, 4) is (94, −16).
  camera->detachTarget();
  EXPECT_TRUE(GameCameraTestAccess::ownsTarget(*camera));
  EXPECT_EQ(camera->target()->getPosition().x, 94.0);
  EXPECT_EQ(camera->target()->getPosition().y, -16.0);
  // A fixed point has no motion, so previous equals position.
  EXPECT_EQ(camera->target()->getPreviousPosition().x, 94.0) << "a fixed point";
}

TEST_F(GameCameraTest, ResetStandsAtTheOriginFollowingNothing) {
  link({1.0f});
  camera->setPosition(Point3D{50, 60, 0});
  // setTarget(nullptr, false) inside reset frees the owned fixed point from setPosition.
  camera->reset();
  EXPECT_EQ(camera->node().position().x, 0.0);
  EXPECT_EQ(camera->node().previousPosition().y, 0.0);
  EXPECT_EQ(camera->target(), nullptr);
  EXPECT_FALSE(GameCameraTestAccess::ownsTarget(*camera));
  // At camera x 0, the play layer's x is halfWidth, 512, whatever the scale.
  EXPECT_EQ(layers[0]->node()->getPosition().x, 512.0f) << "pushed to the layers";
  camera->clearLayers();
  EXPECT_TRUE(GameCameraTestAccess::layerLinks(*camera).empty());
}

}  // namespace
