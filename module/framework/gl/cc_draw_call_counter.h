// The number of draw calls the framework made since the director's
// statistics last read it: every framework draw adds 1, and the statistics
// reset it to 0.
#pragma once

#include <cstdint>

namespace scene2d {

extern uint32_t ccDrawCallCounter;

}  // namespace scene2d
