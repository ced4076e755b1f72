// What a help trigger posts when its prompt shows: the localised
// description's key and the direction of the key the player must press
// (0 up, 1 right, 2 down, 3 left). The receiver owns it.
#pragma once

#include <cstdint>
#include <string>

struct HelpEvent {
  std::string description;
  int32_t key = 0;
};
