// Stand-in of the gameplay scene until the scene is built: the body list
// other parts reach through Scene::current, and the calls the pause layer,
// the triggers, the camera, the run-end arbiter, the countdown and the
// application make, recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/world/base/point3d.h"

class ModelHuman;

namespace scene2d {
class CCObject;
class CCScene;
}  // namespace scene2d

class Scene : public scene2d::CCLayer {
 public:
  // The scene of the running track; null outside a run.
  static Scene* current;

  // A new screen holding a new scene (z 1, tag 101), which becomes the
  // current one.
  static scene2d::CCScene* create();

  // The world's bodies, player and pursuers, in creation order.
  const std::vector<ModelHuman*>& bodies() const { return bodyList; }
  // The first body whose participant is not a bot, else null.
  ModelHuman* playerBody() const;
  // For each name in order, every body whose participant's Name equals
  // it, in body-list order.
  std::vector<ModelHuman*> findBodiesByNames(const std::vector<std::string>& names) const;

  // Closes the pause; the run goes on after the start countdown.
  void resumeFromPause(int32_t withCountdown);
  // Restarts the run.
  void resetUpButtontap(int32_t mode);
  // The message line shows the text for 1.5 s.
  void showMessage(const std::string& text);
  void setPaused(bool paused);
  // The camera's position, for the world's layers.
  void onCameraMoved(const Point3D& point);

  // ---- run flow ----
  // Toggles the pause (sender null: a key or the system).
  void pauseButton(scene2d::CCObject* sender);
  bool isPaused() const { return paused; }
  // The layer the track's layers put their nodes into (scaled to the
  // window).
  scene2d::CCLayer* worldLayer() const { return worldLayerNode; }
  bool isPauseButtonVisible() const { return pauseButtonVisible; }
  // The run waits in the pause layer.
  void showPauseLayer();
  // A failed run restarts after the delay in seconds.
  void scheduleRunEnd(float delay);
  // The run closes with its result after the delay in seconds.
  void scheduleVictory(float delay);

  // ---- stand-in only ----
  std::vector<ModelHuman*> bodyList;
  // Each call as "operation argument", in order.
  std::vector<std::string> calls;
  bool paused = false;
  bool pauseButtonVisible = true;
  scene2d::CCLayer* worldLayerNode = nullptr;
  std::vector<Point3D> cameraPositions;
};
