// Stand-in of the gameplay scene until the scene is built: the body list
// other parts reach through Scene::current, and the calls the pause layer,
// the triggers and the camera make, recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/world/base/point3d.h"

class ModelHuman;

class Scene : public scene2d::CCLayer {
 public:
  // The scene of the running track; null outside a run.
  static Scene* current;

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

  // ---- stand-in only ----
  std::vector<ModelHuman*> bodyList;
  // Each call as "operation argument", in order.
  std::vector<std::string> calls;
  bool paused = false;
  std::vector<Point3D> cameraPositions;
};
