// The record of one finished run: the gameplay scene fills it at the
// finish, the end-of-run screen shows it and the track's star conditions
// judge it. Passed by value; fourteen 32-bit values in this order.
#pragma once

#include <cstdint>

struct RunResult {
  // 1 for a run that reached the finish, written 0 or 1 as a whole value
  // and read by its low byte only (isCompleted).
  int32_t completed = 0;
  // The run time split for display: whole seconds modulo 60, whole
  // minutes, hundredths of a second.
  int32_t seconds = 0;
  int32_t minutes = 0;
  int32_t hundredths = 0;
  // The run time in milliseconds: frames × 16.66666603088379, truncated.
  int32_t timeMs = 0;
  int32_t spare1 = 0;
  int32_t points = 0;
  // The highest score the track offers.
  int32_t pointsTotal = 0;
  int32_t spare2 = 0;
  int32_t tricksTotal = 0;
  int32_t tricksDone = 0;
  // Bonus items of the track, taken or not.
  int32_t bonusesTotal = 0;
  int32_t bonusesTaken = 0;
  // 0 from the scene; the end-of-run screen stores the stars earned.
  int32_t stars = 0;

  bool isCompleted() const { return uint8_t(completed) == 1; }
};

static_assert(sizeof(RunResult) == 14 * sizeof(int32_t), "fourteen 32-bit values, nothing between them");
