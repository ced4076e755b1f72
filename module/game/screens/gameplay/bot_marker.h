// The icon at the left or right edge of the screen that shows where the
// run's first pursuer is while it is out of view: at the right edge when it
// is ahead of the player, at the left when behind, at its height.
#pragma once

#include "module/framework/base/cc_size.h"

namespace scene2d {
class CCNode;
class CCSprite;
}  // namespace scene2d

class ModelHuman;
class ModelNode;
class Scene;

class BotMarker {
 public:
  // The icon joins the scene at z 100; without a bot it never changes.
  BotMarker(ModelHuman* player, ModelHuman* bot, scene2d::CCNode* layerNode, Scene* scene);
  // The icon leaves the scene with the marker: a restart makes a new
  // marker for the new bodies, and the old icon must not stay behind.
  ~BotMarker();

  // Per frame, after the world step.
  void update();
  // The icon leaves the scene.
  void remove();

  scene2d::CCSprite* sprite() const { return sprite_; }

 private:
  ModelHuman* bot_;
  ModelHuman* player_;
  ModelNode* playerCentre_;
  ModelNode* botCentre_;
  float baseScale_;
  scene2d::CCSprite* sprite_ = nullptr;
  scene2d::CCSize windowSize_;
  scene2d::CCNode* layerNode_;
};
