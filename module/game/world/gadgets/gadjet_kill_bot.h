// The pursuer blaster "GADGET_FORCEBLASTER": the first pursuer still on
// its feet, when it is near enough, becomes a ragdoll blown away from the
// player's centre of mass, under a short blast animation.
#pragma once

#include "module/game/world/gadgets/gadjet.h"

namespace scene2d {
class CCArray;
class CCSprite;
}  // namespace scene2d

class ModelHuman;
class ModelNode;
class RunScene;

class Gadjet_KillBot : public Gadjet {
 public:
  // Registers the blast's sheet (the low one on weak devices and low
  // detail) and binds the current scene's bodies.
  Gadjet_KillBot();
  ~Gadjet_KillBot() override;

  // Not once the run's end is decided or the player's end code is in; only
  // with a started, standing first pursuer whose COM is strictly within
  // range of the player's.
  bool canUse() override;
  // The blast, active only while it lasts.
  void activate() override;
  void bind() override;

  RunScene* scene;
  int32_t range = 300;
  ModelHuman* human = nullptr;
  ModelHuman* pursuer = nullptr;
  ModelNode* humanCom = nullptr;
  // Shown in the pursuer's node; owned by it.
  scene2d::CCSprite* blastSprite = nullptr;
  // Retained.
  scene2d::CCArray* blastFrames;

 private:
  void blast();
  void showBlast();
};

// The first body of the scene whose participant is a bot and that is not
// finished; null when there is none.
ModelHuman* firstActivePursuer(const RunScene* scene);
