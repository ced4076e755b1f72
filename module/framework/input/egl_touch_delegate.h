// What the GL view hands its touch sets to: the touch dispatcher.
#pragma once

namespace scene2d {

class CCEvent;
class CCSet;

class EGLTouchDelegate {
 public:
  virtual void touchesBegan(CCSet* touches, CCEvent* event) = 0;
  virtual void touchesMoved(CCSet* touches, CCEvent* event) = 0;
  virtual void touchesEnded(CCSet* touches, CCEvent* event) = 0;
  virtual void touchesCancelled(CCSet* touches, CCEvent* event) = 0;
  virtual ~EGLTouchDelegate() = default;
};

}  // namespace scene2d
