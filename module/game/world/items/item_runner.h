// A bonus item of the track. Stand-in until the items are built: only the
// score a body adds up.
#pragma once

class ItemRunner {
 public:
  explicit ItemRunner(float score) : score_(score) {}
  // The element's Score.
  float score() const { return score_; }

 private:
  float score_;
};
