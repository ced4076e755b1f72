// What receives touches from the touch dispatcher. A targeted receiver is
// offered one touch at a time and claims it by answering true when it
// begins; a standard receiver gets every remaining touch of a phase as one
// set. The base answers false and does nothing.
#pragma once

namespace scene2d {

class CCEvent;
class CCSet;
class CCTouch;

class CCTouchDelegate {
 public:
  virtual ~CCTouchDelegate() = default;
  // Targeted: true claims the touch, which then brings its later phases.
  virtual bool touchBegan(CCTouch* touch, CCEvent* event) { return false; }
  virtual void touchMoved(CCTouch* touch, CCEvent* event) {}
  virtual void touchEnded(CCTouch* touch, CCEvent* event) {}
  virtual void touchCancelled(CCTouch* touch, CCEvent* event) {}
  // Standard: the sets of CCTouch.
  virtual void touchesBegan(CCSet* touches, CCEvent* event) {}
  virtual void touchesMoved(CCSet* touches, CCEvent* event) {}
  virtual void touchesEnded(CCSet* touches, CCEvent* event) {}
  virtual void touchesCancelled(CCSet* touches, CCEvent* event) {}
};

}  // namespace scene2d
