// A tween trigger (Type 15): starts motion tracks of its set's level
// object, once per run. SubType 1 (the default): every runner of the
// object (sub-objects included) takes the trigger's own track (FramesToMove,
// Vx, Vy, NormAccelerationX, NormAccelerationY). 2: every runner of the
// set its own track, then each sub-object with a track moves all its
// runners along it. 3: the object's own track, for all its runners. A new
// run puts every runner of the object back at its start.
#pragma once

#include <cstdint>
#include <vector>

#include "module/game/world/triggers/trigger_runner.h"

class TriggerRunnerTween : public TriggerRunner {
 public:
  // SubType (1 when absent); the five lists only for SubType 1.
  TriggerRunnerTween(const std::string& name, int32_t type, double x, double y, double width, double height,
                     const pugi::xml_node& element, ElementSet* set);
  ~TriggerRunnerTween() override;

  // Slot 5: every runner of the object back to its start; tweens, fires
  // and sounds anew.
  void restart() override;
  // The motion of SubType, once per run.
  void applyTween();

  int32_t subType() const { return subType_; }
  const std::vector<float>& frames() const { return frames_; }
  const std::vector<float>& vx() const { return vx_; }
  const std::vector<float>& vy() const { return vy_; }
  const std::vector<float>& accelX() const { return accelX_; }
  const std::vector<float>& accelY() const { return accelY_; }

 private:
  friend struct TriggerRunnerTweenTestAccess;
  int32_t subType_;
  bool tweened_ = false;
  std::vector<float> frames_;
  std::vector<float> vx_;
  std::vector<float> vy_;
  std::vector<float> accelX_;
  std::vector<float> accelY_;
};
