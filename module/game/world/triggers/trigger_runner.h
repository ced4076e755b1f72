// A trigger area of a level: a quad of its own type code and name, which a
// body enters and leaves. Stand-in until the trigger kinds are built: it
// has the rectangle, the type, the name and the Statistic text only.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/world/runners/quad_runner.h"

// Trigger type codes the body's moves look at.
constexpr int32_t kTriggerAI = 1;
constexpr int32_t kTriggerCatching = 6;
constexpr int32_t kTriggerTrick = 7;

class TriggerRunner : public QuadRunner {
 public:
  // Corners (x, y), (x + width, y), (x + width, y + height), (x, y +
  // height); kind 3.
  TriggerRunner(const std::string& name, int32_t type, double x, double y, double width, double height);

  int32_t getType() const { return type(); }
  std::string getName() const { return name(); }
  // A copy of the Statistic attribute; empty when absent.
  std::string getStatistic() const { return statistic_; }

  // ---- stand-in only ----
  void setStatistic(std::string statistic) { statistic_ = std::move(statistic); }

 private:
  std::string statistic_;
};
