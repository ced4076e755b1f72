// What a trick trigger posts when its trick's floating text shows: the
// shop item (or none), whether the trick is locked, its score, the
// trigger's name and whether it is available. The receiver owns it.
#pragma once

#include <string>

class ShopItem;

struct TrickEvent {
  ShopItem* trick = nullptr;
  bool locked = false;
  double score = 0.0;
  std::string name;
  bool available = false;
};
