/*
 * Builds the on/off notice a detector pair hands to the body: it keeps the detector, the state
 * text and the edge index, turns the text into a code, reads the platform from the detector's
 * node, and on landing moves that node onto the edge plus an offset.
 */
#include "module/game/body/detector_state.h"

#include "module/game/body/detector.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/quad_runner.h"

DetectorState::DetectorState(Detector* detector, std::string state, int32_t edgeIndex)
    : detector_(detector), state_(std::move(state)), edgeIndex_(edgeIndex) {}

int32_t DetectorState::stateCode() const {
  static constexpr struct {
    const char* state;
    int32_t code;
  } kCodes[] = {{kDetectorOn, 1}, {kDetectorOff, 2}};
  for (const auto& entry : kCodes)
    if (state_ == entry.state) return entry.code;
  return 0;
}

QuadRunner* DetectorState::platform() const {
  return detector_ && detector_->node() ? detector_->node()->contact() : nullptr;
}

void DetectorState::landOnPlatform(int32_t /*direction*/, const Point3D& offset) const {
  if (state_ != kDetectorOn || !detector_) return;
  // Stays zero without a platform, so only the offset moves the node; e.g. node (150,203) on top
  // edge 0 at y 200 gets (0,-3).
  Point3D correction;
  if (const QuadRunner* standingOn = platform())
    correction = standingOn->projectOnEdge(detector_->nodePosition(), edgeIndex_);
  correction.addInPlace(offset);
  detector_->moveBy(correction);
}
