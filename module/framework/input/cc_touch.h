// One touch: a pointer held down (the mouse, or one finger), from the
// moment it begins until it ends or is cancelled. The view keeps it in one
// of its five slots and hands it to the touch dispatcher in sets.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_point.h"

namespace scene2d {

// The input events' own argument; no operation ever gives one.
class CCEvent;

enum CCTouchPhase : int32_t {
  kCCTouchPhaseBegan = 0,
  kCCTouchPhaseMoved = 1,
  kCCTouchPhaseEnded = 2,  // ended or cancelled
};

class CCTouch : public CCObject {
 public:
  // id: the view's slot (0-4), not the host's touch id.
  CCTouch(int32_t id, int32_t button, const CCPoint& point);

  // Moves the touch: the old point becomes the previous one.
  void moveTo(int32_t phase, const CCPoint& point);

  // In view coordinates: design units from the view port's corner, y down.
  const CCPoint& getScreenLocation() const { return point_; }
  // The point in GL coordinates (the director's convertToGL). Defined with
  // that conversion (frame/cc_director_frame.cpp): the dispatchers, which
  // the director owns, stand below it.
  CCPoint getLocation() const;

  int32_t getPhase() const { return phase_; }
  // The button that began the touch (3 and 4 are the mouse wheel's turns);
  // 0 once it has moved or ended.
  int32_t getButton() const { return button_; }
  int32_t getID() const { return id_; }

 private:
  friend struct CCTouchTestAccess;
  int32_t phase_ = kCCTouchPhaseBegan;
  int32_t button_;
  int32_t id_;
  CCPoint point_;
  CCPoint previousPoint_;
};

}  // namespace scene2d
