/*
 * Measures one contact for the move conditions. metric answers a single named value taken from the
 * contact point, the runner's corners or extent, or the velocity. describeDelta formats the
 * point's offset from a corner for the log.
 */
#include "module/game/body/moves/body_contact.h"

#include <sstream>

#include "module/game/stage/quad_runner.h"

std::optional<float> BodyContact::metric(const std::string& name, int32_t corner, int32_t direction,
                                         const Point3D& velocity) const {
  if (name == "Width" || name == "Height") {
    // Either facing measures the left side's height.
    const Point3D extent = runner_->getExtentPoint(direction != 0);
    return float(name == "Width" ? extent.x : extent.y);
  }
  if (name == "DeltaX" || name == "DeltaY") {
    const Point3D* from = runner_->getCorner(corner);
    if (!from) return std::nullopt;
    if (name == "DeltaY") return float(point_.y - from->y);
    const float dx = float(point_.x - from->x);
    return direction == -1 ? -dx : dx;
  }
  if (name == "VelosityX") return float(velocity.x);
  if (name == "VelosityY") return float(velocity.y);
  return std::nullopt;
}

std::string BodyContact::describeDelta(int32_t corner) const {
  Point3D delta = point_;
  if (const Point3D* from = runner_->getCorner(corner)) delta.subtractInPlace(*from);
  std::ostringstream text;
  text << "[delta" << corner << " X:" << delta.x << ", Y:" << delta.y << "]";
  return text.str();
}
