// One key of a key combination.
#pragma once

#include <cstdint>

// The codes of a combination's keys, as the scene's arrows and the move
// files give them.
enum KeyDirection : int32_t {
  kDirectionUp = 1,
  kDirectionForward = 2,
  kDirectionDown = 3,
  kDirectionBack = 4,
};

struct KeyEntry {
  int32_t code = 0;
  // Always null in this program.
  void* ref = nullptr;
  // Always 0.
  int32_t reserved = 0;

  void init(void* ref, int32_t code);
};
