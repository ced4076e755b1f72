// Decides how and when a run ends. Stand-in until the run's end is built:
// it records the ends it is told of, and keeps the two flags that say the
// run's end is decided.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Model;
class TriggerRunnerCPoint;

class MainGame {
 public:
  static MainGame* instance();
  // The body died (end code 2).
  void endRunDeath(Model* body);
  // The body was struck by a taser (end code 8).
  void endRunTasered(Model* body);
  // The run is lost (end code 3), ending after `time` seconds.
  void endRunLost(Model* body, float time);
  // The body reached the finish checkpoint.
  void finishRun(Model* body, TriggerRunnerCPoint* trigger);
  // The player was caught (end code 4).
  void endRunCaught(Model* body);

  // Clears both flags for a new run.
  void reset() { ended_ = finished_ = false; }
  // A failure end was accepted in this run.
  bool isEnded() const { return ended_; }
  // The finish was reached in this run.
  bool isFinished() const { return finished_; }

  // ---- stand-in only ----
  // Each end, as "operation", with its body, in order.
  std::vector<std::pair<std::string, Model*>> calls;
  // The time of each endRunLost and the trigger of each finishRun.
  std::vector<float> lostTimes;
  std::vector<TriggerRunnerCPoint*> finishTriggers;
  void setEnded(bool ended) { ended_ = ended; }
  void setFinished(bool finished) { finished_ = finished; }

 private:
  bool ended_ = false;
  bool finished_ = false;
};
