// Stand-in of a coin of the track until the items are built: only the
// value the run statistics read.
#pragma once

class CoinRunner {
 public:
  explicit CoinRunner(float score) : score_(score) {}

  // The element's Score; the coin is worth it truncated toward zero.
  float getScore() const { return score_; }

 private:
  float score_;
};
