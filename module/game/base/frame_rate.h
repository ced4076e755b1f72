// The world steps at a fixed rate, whatever the display does: times the
// data give in seconds become counts of frames at this rate.
#pragma once

inline constexpr double kFramesPerSecond = 60.0;
