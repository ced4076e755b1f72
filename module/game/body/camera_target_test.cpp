// A camera target: the node it follows becomes a camera target; without a
// node it stands at the origin; an owned node goes with its release.
#include "module/game/body/model_node.h"
#include "module/game/test/game_fixture.h"
#include "module/game/body/camera_target.h"

namespace {

using CameraTargetTest = GameTest;

TEST_F(CameraTargetTest, FollowsItsNodeOrStandsAtTheOrigin) {
  ModelNode node({3, 4, 0});
  node.setPreviousXYZ(1, 2, 0);
  CameraTarget target;
  target.init(&node, false);
  EXPECT_EQ(node.kind(), kNodeKindCameraTarget);
  EXPECT_EQ(target.getPosition().x, 3.0);
  EXPECT_EQ(target.getPreviousPosition().y, 2.0);
  target.release();
  EXPECT_EQ(target.node(), &node) << "not owned: kept";

  CameraTarget none;
  none.init(nullptr, true);
  EXPECT_EQ(none.getPosition().x, 0.0);
  EXPECT_EQ(none.getPreviousPosition().y, 0.0);
  none.release();
}

TEST_F(CameraTargetTest, AnOwnedNodeIsDestroyedOnceByItsRelease) {
  CameraTarget target;
  target.init(new ModelNode({5, 5, 0}), true);
  EXPECT_EQ(target.getPosition().x, 5.0);
  target.release();
  EXPECT_EQ(target.node(), nullptr);
  target.release();
  EXPECT_EQ(target.getPosition().x, 0.0);

  CameraTarget dropped;
  dropped.init(new ModelNode({1, 1, 0}), true);  // freed with its holder
}

}  // namespace
