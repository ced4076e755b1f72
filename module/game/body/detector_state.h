// The notice that a detector started or stopped touching a platform, for
// the move controller: the detector, "detector_on" or "detector_off", and
// the platform edge it touches (-1 for none).
#pragma once

#include <cstdint>
#include <string>

#include "module/game/base/point3d.h"

class Detector;
class QuadRunner;

inline constexpr const char* kDetectorOn = "detector_on";
inline constexpr const char* kDetectorOff = "detector_off";

class DetectorState {
 public:
  DetectorState(Detector* detector, std::string state, int32_t edgeIndex);

  // 1 for "detector_on", 2 for "detector_off", 0 for any other text.
  int32_t stateCode() const;
  Detector* detector() const { return detector_; }
  const std::string& state() const { return state_; }
  int32_t edgeIndex() const { return edgeIndex_; }
  // The platform recorded on the detector's node, or null.
  QuadRunner* platform() const;
  // On "detector_on" only: moves the detector's node onto the platform's
  // edge plus the offset, without giving it velocity. The direction is
  // not used.
  void landOnPlatform(int32_t direction, const Point3D& offset) const;

 private:
  Detector* detector_;
  std::string state_;
  int32_t edgeIndex_;
};
