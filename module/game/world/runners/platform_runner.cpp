/*
 * Turns a Platform element's rectangle into the four corners of a QuadRunner with kind platform,
 * keeps an attached debug figure on the moved bounds, and formats those bounds as a label.
 */
#include "module/game/world/runners/platform_runner.h"

#include "module/game/base/text_utils.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/world/debug/figure_quad.h"

PlatformRunner::PlatformRunner(const std::string& /*name*/, double x, double y, double width, double height)
    : QuadRunner(Point3D{x, y, 0.0}, Point3D{x + width, y, 0.0}, Point3D{x + width, y + height, 0.0},
                 Point3D{x, y + height, 0.0}, 0, std::string()) {
  kind_ = kRunnerPlatform;
}

void PlatformRunner::moveBy(const Point3D& delta) {
  // The base move comes first, so the figure is given the bounds after the move.
  QuadRunner::moveBy(delta);
  if (debugFigure_) debugFigure_->setRect(&bounds_);
}

std::string PlatformRunner::getInfoLabel() const {
  // For a bounds of (0, 500, 800, 40) this gives "[platform:(x=0,y=500w=800h=40)]".
  const scene2d::CCRect& b = bounds_;
  return "[platform:(x=" + doubleToText(b.origin.x) + ",y=" + doubleToText(b.origin.y) +
         "w=" + doubleToText(b.size.width) + "h=" + doubleToText(b.size.height) + ")]";
}
