// Stand-in of a level trigger until the triggers are built: only the
// Statistic text the run statistics read.
#pragma once

#include <string>

class TriggerRunner {
 public:
  explicit TriggerRunner(std::string statistic) : statistic_(std::move(statistic)) {}
  virtual ~TriggerRunner() = default;

  // A copy of the Statistic attribute; empty when absent.
  std::string getStatistic() const { return statistic_; }

 private:
  std::string statistic_;
};
