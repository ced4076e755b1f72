// A model trigger (Type 10): the animated level objects of its element set
// play the move Animation names ("move|first frame|flag"), once per run.
#pragma once

#include <string>
#include <vector>

#include "module/game/world/triggers/trigger_runner.h"

class TriggerRunnerModel : public TriggerRunner {
 public:
  // Animation split at "|"; empty when absent.
  TriggerRunnerModel(const std::string& name, int32_t type, double x, double y, double width, double height,
                     const pugi::xml_node& element, ElementSet* set);
  ~TriggerRunnerModel() override;

  // Once per run (it shares the fired mark with fire): every animated
  // level object of the set, in list order, takes the move.
  void applyAnimation();

  const std::vector<std::string>& animation() const { return animation_; }

 private:
  std::vector<std::string> animation_;
};
