/*
 * Defines the framework's draw-call count, which starts at zero.
 */
#include "module/framework/gl/cc_draw_call_counter.h"

namespace scene2d {

uint32_t ccDrawCallCounter = 0;

}  // namespace scene2d
