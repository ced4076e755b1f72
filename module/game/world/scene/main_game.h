// Stand-in of the run-end arbiter until the scene is built: only the two
// flags that say the run's end is decided.
#pragma once

class MainGame {
 public:
  // Made on first use, never destroyed.
  static MainGame* instance();

  // Clears both flags for a new run.
  void reset() { ended_ = finished_ = false; }
  // A failure end was accepted in this run.
  bool isEnded() const { return ended_; }
  // The finish was reached in this run.
  bool isFinished() const { return finished_; }

  // ---- stand-in only ----
  void setEnded(bool ended) { ended_ = ended; }
  void setFinished(bool finished) { finished_ = finished; }

 private:
  bool ended_ = false;
  bool finished_ = false;
};
