// A zoom trigger (Type 2): on the player's entry, by SubType, the camera
// zooms to half of Value (0), its step limit becomes Value (1), or it
// follows the player's body (2).
#pragma once

#include "module/game/world/triggers/trigger_runner.h"

class TriggerRunnerZoom : public TriggerRunner {
 public:
  // Value and SubType, 0 when absent.
  TriggerRunnerZoom(const std::string& name, int32_t type, double x, double y, double width, double height,
                    const pugi::xml_node& element, ElementSet* set);

  // The camera zoom it asks for: 0.5 × Value.
  double zoomFactor() const { return 0.5 * value_; }
  float getValue() const { return float(value_); }
  int32_t getSubType() const { return subType_; }

 private:
  double value_;
  int32_t subType_;
};
