// A short-lived fragment of the level (glass, paper, dust, birds): an
// animation that, when a trigger starts it, rides a point mass of its own,
// thrown away from the body that set it off and falling under plain
// gravity for half a second to a second and a half.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "module/game/body/animation/animation_render.h"

class ModelNode;

class ParticleRunner : public AnimationRender {
 public:
  // The animation of `className` over the rectangle, with the loader's
  // standard flags; kind 6. Draws the flight length (30 to 90 frames) and,
  // when there is a sprite, its rotation and scale.
  ParticleRunner(float x, float y, float width, float height, const std::string& className, int32_t type,
                 int32_t frame);
  ~ParticleRunner() override;

  // Slot 5 (reset): no node, stopped, hidden; it may start again.
  void restart() override;

  // Once a run: a point mass at the rectangle's centre, thrown away from
  // `source`; the sprite shown in black; the animation from a random frame
  // other than the last.
  void start(ModelNode* source);
  // Each frame while flying: the animation ticks, the node falls, the
  // sprite follows; after `lifetime` frames it hides.
  void frameStep();
  // The node gets a speed of 10 / sqrt(time factor) away from a point 100
  // behind the source's motion, plus up to 5 of jitter on each axis.
  void launch(const ModelNode& source);
  // The sprite at (node x, window height - node y).
  void syncSprite();

  double originY() const { return originY_; }
  int32_t frameCounter() const { return frameCounter_; }
  const ModelNode* node() const { return node_.get(); }
  bool isStarted() const { return started_; }

  // The gravity a flying particle falls with, whatever the time factor.
  static constexpr double kGravity = 0.4;

 private:
  friend struct ParticleRunnerTestAccess;
  double originX_;
  double originY_;
  int32_t particleType_;
  int32_t startFrameAttr_;
  int32_t frameCounter_ = 0;
  int32_t lifetime_;
  std::unique_ptr<ModelNode> node_;
  bool flying_ = false;
  bool started_ = false;
  double halfWidth_;
};
