// What the world asks of the scene that runs the track: its bodies, a line
// of text on screen, the pause, the camera's moves and the run's end. The
// gameplay scene implements it; the world's parts reach it through
// RunScene::current, so they never see the screen that holds them.
#pragma once

#include <string>
#include <vector>

#include "module/game/base/point3d.h"

class ModelHuman;

class RunScene {
 public:
  // The scene of the running track; null outside a run.
  static RunScene* current;

  // ---- the bodies ----
  // The first body that is not a bot, else null.
  virtual ModelHuman* playerBody() const = 0;
  // The world's bodies, in creation order (empty without a world).
  virtual const std::vector<ModelHuman*>& bodies() const = 0;
  // For each name in order, every body whose participant's Name equals it.
  virtual std::vector<ModelHuman*> findBodiesByNames(const std::vector<std::string>& names) const = 0;

  // ---- the screen ----
  // The message line shows the text for 1.5 s.
  virtual void showMessage(const std::string& text) = 0;
  virtual void setPaused(bool paused) = 0;
  // The camera's position, for the world's layers.
  virtual void onCameraMoved(const Point3D& point) = 0;
  virtual void setTouchEnabled(bool enabled) = 0;

  // ---- the run's end ----
  // A failed run restarts by itself after the delay in seconds.
  virtual void scheduleRunEnd(float delay) = 0;
  // The run closes with its result after the delay in seconds.
  virtual void scheduleVictory(float delay) = 0;

 protected:
  ~RunScene() = default;
};
