// A level object that is a body: a glass pane, a crate, a sign. It stands
// still until something strikes it; the first impulse breaks it, so that
// it falls apart under gravity and, a fixed number of frames later, leaves
// the world. As a level runner (kind 5) the layers place and reset it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_color.h"
#include "module/game/base/point3d.h"
#include "module/game/body/model.h"
#include "module/game/stage/runner.h"

class QuadRunner;

class ModelPrimitive : public Model, public Runner {
 public:
  // Frames a broken primitive stays in the world.
  static constexpr int32_t kLife = 150;

  // Not broken, not placed, not initialised; the body is read by init.
  ModelPrimitive(std::string className, scene2d::ccColor3B colour, const Point3D& offset, double impulseFactor,
                 std::vector<std::string> sounds);
  ~ModelPrimitive() override;

  // Slot 2: breaks it; the force times the impulse factor, a hit sound.
  void applyImpulse(const ModelHit& hit) override;
  // Slot 5: contacts with the building's collision runners (none for a
  // null list), the one-time placement, then the physics; a broken one
  // counts down and leaves the world. (The runner's own update, slot 2 of
  // its runner part, stays the motion step.)
  virtual void update(const std::vector<QuadRunner*>* runners);
  // Slot 6: the body's square bounds about its pivot.
  scene2d::CCRect bounds() override;
  // Slot 7: a ragdoll with a fresh life countdown when true.
  virtual void setBroken(bool broken);
  // Slot 8.
  virtual bool isBroken() const { return broken_; }

  // Runner slot 5: whole again, in the world, at its anchor.
  void restart() override;

  // The body read from the class name + ".xml"; in the world.
  void init(scene2d::CCNode* parent = nullptr);
  std::string className() const { return className_; }
  // The anchor; NPivot to offset + the point.
  void setPosition(const Point3D& point);
  // One of the sounds, when it has any; among several, the game's own
  // generator picks, so that its seed fixes the pick as every other draw.
  void playHitSound();

  const Point3D& anchor() const { return anchor_; }
  const Point3D& offset() const { return offset_; }
  double impulseFactor() const { return impulseFactor_; }
  const std::vector<std::string>& sounds() const { return sounds_; }

 private:
  friend struct ModelPrimitiveTestAccess;
  // NPivot to offset + anchor.
  void placeAtAnchor();

  std::string className_;
  scene2d::ccColor3B colour_;
  Point3D anchor_;
  Point3D offset_;
  bool broken_ = false;
  bool placed_ = false;
  double impulseFactor_;
  int32_t lifeCountdown_ = 0;
  int32_t life_ = kLife;
  bool initialised_ = false;
  std::vector<std::string> sounds_;
};
