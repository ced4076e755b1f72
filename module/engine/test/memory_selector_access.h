// What tests read of QkMemorySelector beyond its public face.
#pragma once

#include "module/engine/util/memory_selector.h"

struct QkMemorySelectorTestAccess {
  static int Count(const QkMemorySelector& self) { return self.count_; }
  static int CurrentIndex(const QkMemorySelector& self) { return self.currentIndex_; }
  static int StackDepth(const QkMemorySelector& self) { return self.depth_; }
};
