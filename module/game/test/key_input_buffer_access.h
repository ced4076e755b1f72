// What tests read of KeyInputBuffer beyond its public face.
#pragma once

#include "module/game/body/key_input_buffer.h"

struct KeyInputBufferTestAccess {
  static int32_t age(const KeyInputBuffer& self) { return self.age_; }
  static int32_t lifetime(const KeyInputBuffer& self) { return self.lifetime_; }
};
