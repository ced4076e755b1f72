// One key of a key combination. The scene's handlers use the codes 1 to 4
// for up, forward, down and back.
#pragma once

#include <cstdint>

struct KeyEntry {
  int32_t code = 0;
  // Always null in this program.
  void* ref = nullptr;
  // Always 0.
  int32_t reserved = 0;

  void init(void* ref, int32_t code);
};
