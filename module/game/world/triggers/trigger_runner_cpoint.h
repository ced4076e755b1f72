// A checkpoint (Type 5): by SubType the run restarts (1), finishes (2) or
// is lost (3) when a body enters; Start and End name the moves the body
// plays then ("move|first frame|flag"), Time the delay in seconds before
// the run's end takes effect (unset when absent).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/triggers/trigger_runner.h"

class MoveTransition;

class TriggerRunnerCPoint : public TriggerRunner, public RunFinish {
 public:
  static constexpr int32_t kRestart = 1;
  static constexpr int32_t kFinish = 2;
  static constexpr int32_t kLoss = 3;

  // PX and PY (1.7e308 when absent; kept, nothing reads them), SubType,
  // Start, End and Time (+infinity when absent).
  TriggerRunnerCPoint(const std::string& name, int32_t type, double x, double y, double width, double height,
                      const pugi::xml_node& element, ElementSet* set);
  ~TriggerRunnerCPoint() override;

  int32_t getSubType() const { return subType_; }
  float getTime() const override { return time_; }
  // A new transition of Start (End), or none when it gives none.
  std::unique_ptr<MoveTransition> startTransition() const;
  std::unique_ptr<MoveTransition> endTransition() const;

  double px() const { return px_; }
  double py() const { return py_; }

 private:
  double px_;
  double py_;
  int32_t subType_;
  std::vector<std::string> start_;
  std::vector<std::string> end_;
  float time_;
};
