// The ground and walls of a track: a rectangle from a Platform element.
#pragma once

#include <string>

#include "module/game/world/runners/quad_runner.h"

class Figure_quad;

class PlatformRunner : public QuadRunner {
 public:
  // Corners (x, y), (x + width, y), (x + width, y + height), (x, y + height);
  // the quad gets the empty name and type 0.
  PlatformRunner(const std::string& name, double x, double y, double width, double height);

  // Moves the quad, then shows the new bounds on the debug figure when one
  // is attached.
  void moveBy(const Point3D& delta) override;
  // "[platform:(x=..,y=..w=..h=..)]" with the bounds as a text stream
  // writes doubles.
  std::string getInfoLabel() const override;

 private:
  friend struct PlatformRunnerTestAccess;
  Figure_quad* debugFigure_ = nullptr;
};
