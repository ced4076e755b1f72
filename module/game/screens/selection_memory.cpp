#include "module/game/screens/selection_memory.h"

void SelectionMemory::destroyAll() { ++destroyed(); }

int& SelectionMemory::destroyed() {
  static int count = 0;
  return count;
}
