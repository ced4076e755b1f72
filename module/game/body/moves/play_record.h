// A move to start on a body: the move, whether it reverses the body's
// facing, and the frame to start at (-1: the move's own FirstFrame).
#pragma once

#include <cstdint>

class Move;

struct PlayRecord {
  Move* move = nullptr;
  bool reverse = false;
  int32_t firstFrame = -1;
};
