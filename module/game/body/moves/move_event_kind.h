// The numbers the move controller reports its events with, and their
// names for its log lines. Collisions are reported as 2; 5 has no name.
#pragma once

#include <cstdint>

enum MoveEventKind : int32_t {
  kMoveEventController = 1,  // a key combination
  kMoveEventDetectorOn = 2,
  kMoveEventDetectorOff = 3,
  kMoveEventOnEnd = 4,
  kMoveEventOnTrigger = 6,
  kMoveEventOnFrame = 7,
};

// "CONTROLLER", "DETECTOR_ON", ...; "" for 5 and any number not listed.
const char* eventKindName(int32_t kind);
