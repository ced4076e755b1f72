/*
 * Stores one touch's slot id, button and points. moveTo moves the current point into
 * previousPoint_, stores the new one and clears the button.
 */
#include "module/framework/input/cc_touch.h"

namespace scene2d {

CCTouch::CCTouch(int32_t id, int32_t button, const CCPoint& point) : button_(button), id_(id), point_(point) {}

void CCTouch::moveTo(int32_t phase, const CCPoint& point) {
  phase_ = phase;
  button_ = 0;
  previousPoint_ = point_;
  point_ = point;
}

}  // namespace scene2d
