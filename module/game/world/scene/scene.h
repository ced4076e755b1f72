// Stand-in of the gameplay scene until the scene is built: the body list
// other parts reach through Scene::current, and the run-flow calls the
// pause layer makes, recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"

class ModelHuman;

class Scene : public scene2d::CCLayer {
 public:
  // The scene of the running track; null outside a run.
  static Scene* current;

  // The world's bodies, player and pursuers, in creation order.
  const std::vector<ModelHuman*>& bodies() const { return bodyList; }
  // The first body whose participant is not a bot, else null.
  ModelHuman* playerBody() const;

  // Closes the pause; the run goes on after the start countdown.
  void resumeFromPause(int32_t withCountdown);
  // Restarts the run.
  void resetUpButtontap(int32_t mode);

  // ---- stand-in only ----
  std::vector<ModelHuman*> bodyList;
  // Each call as "operation argument", in order.
  std::vector<std::string> calls;
};
