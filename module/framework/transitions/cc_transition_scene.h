// A scene that replaces the running scene by another over time. It enters
// and leaves the scenes it holds itself, so the director sends the scenes
// on either side of it no enter or exit calls. While it runs, touches are
// not dispatched; when it has finished it has the director replace it by
// the incoming scene at the next scheduler pass.
#pragma once

#include "module/framework/nodes/cc_scene.h"

namespace scene2d {

class CCTransitionScene : public CCScene {
 public:
  CCTransitionScene() = default;
  // Releases both scenes.
  ~CCTransitionScene() override;

  // Slot 70: the node enters, then the incoming scene.
  void onEnterScene() override;
  // Slot 72: the node and the outgoing scene leave; the incoming scene's
  // entry is done.
  void onExitScene() override;
  // Slot 74: the node's, then the outgoing scene's when asked.
  void cleanup() override;
  // Slot 75: both scenes, the one on top last.
  void draw() override;
  // Slot 86: the incoming scene (held) over `seconds`; the outgoing one is
  // the running scene, or an empty one when none runs. Touch dispatch
  // stops. False for no incoming scene.
  virtual bool initWithDuration(float seconds, CCScene* scene);
  // Slot 87: the incoming scene on top.
  virtual void sceneOrder();

  // Both scenes back to plain (placed at the origin, unscaled, unturned,
  // cameras restored), the outgoing one hidden; the switch follows at the
  // next scheduler pass.
  void finish();
  // The switch: the director runs the incoming scene, touches are
  // dispatched again and the outgoing scene is visible again.
  void setNewScene(float dt);
  // Shows the incoming scene and hides the outgoing one.
  void hideOutShowIn();

  CCScene* getInScene() const { return inScene_; }
  float getDuration() const { return duration_; }

 private:
  friend struct CCTransitionSceneTestAccess;
  CCScene* inScene_ = nullptr;
  CCScene* outScene_ = nullptr;
  float duration_ = 0.0f;
  bool isInSceneOnTop_ = false;
  bool isSendCleanupToScene_ = false;
};

}  // namespace scene2d
