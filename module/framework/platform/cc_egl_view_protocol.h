// The drawing surface as the framework sees it: the frame (the surface in
// pixels), the design resolution the game lays itself out in, the scale
// and view port that a resolution policy makes of the two, and the touch
// entry points that turn pointer positions into touches of up to five
// slots for the touch dispatcher.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/base/cc_size.h"

namespace scene2d {

class CCDictionary;
class CCTouch;
class EGLTouchDelegate;

enum ResolutionPolicy : int32_t {
  kResolutionExactFit = 0,  // each axis its own scale
  kResolutionNoBorder = 1,  // both the larger scale: the design area may overflow the frame
  kResolutionShowAll = 2,   // both the smaller scale: the design area fits inside
  kResolutionUnknown = 3,
};

// The touch slots: touches down at once; more are ignored.
constexpr int32_t kCCMaxTouches = 5;

class CCEGLViewProtocol {
 public:
  CCEGLViewProtocol();
  // Lets go of the touches still down.
  virtual ~CCEGLViewProtocol();

  virtual void end() = 0;
  virtual bool isOpenGLReady() = 0;
  virtual void swapBuffers() = 0;
  virtual void setIMEKeyboardState(bool open) = 0;

  virtual const CCSize& getFrameSize() const;
  // Both the frame and the design resolution become the size.
  virtual void setFrameSize(float width, float height);
  // The part of the design area the frame shows (policy 1), else all of it.
  virtual CCSize getVisibleSize() const;
  virtual CCPoint getVisibleOrigin() const;
  // Scales and view port for the policy; the director takes the design
  // size as its window and makes its labels and GL defaults again. A zero
  // side changes nothing.
  virtual void setDesignResolutionSize(float width, float height, int32_t policy);
  virtual const CCSize& getDesignResolutionSize() const;
  virtual void setTouchDelegate(EGLTouchDelegate* delegate);
  // Design units to GL's view port and scissor box, in frame pixels.
  virtual void setViewPortInPoints(float x, float y, float width, float height);
  virtual void setScissorInPoints(float x, float y, float width, float height);
  // Null and empty texts are ignored; at most 50 characters are kept.
  virtual void setViewName(const char* name);
  // Parallel arrays of `count` entries; positions in frame pixels.
  virtual void handleTouchesBegin(int32_t count, const int32_t buttons[], const int32_t ids[], const float xs[],
                                  const float ys[]);
  virtual void handleTouchesMove(int32_t count, const int32_t ids[], const float xs[], const float ys[]);
  virtual void handleTouchesEnd(int32_t count, const int32_t buttons[], const int32_t ids[], const float xs[],
                                const float ys[]);
  virtual void handleTouchesCancel(int32_t count, const int32_t ids[], const float xs[], const float ys[]);

  const CCRect& getViewPortRect() const { return viewPortRect_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // The touch in a slot, or null.
  CCTouch* getTouchInSlot(int32_t slot) const;
  // A point of the frame in pixels (y down) as design units from the view
  // port's upper-left corner: where touches are.
  CCPoint framePointToDesign(float x, float y) const;

 protected:
  EGLTouchDelegate* touchDelegate_ = nullptr;  // not owned
  CCSize frameSize_;
  CCSize designResolutionSize_;
  CCRect viewPortRect_;
  char viewName_[51] = {};
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  int32_t resolutionPolicy_ = kResolutionUnknown;

 private:
  friend struct CCEGLViewProtocolTestAccess;
  // The touch of the host's id, or null; its slot through `slot`.
  CCTouch* touchOf(int32_t id, int32_t* slot) const;
  // Ends or cancels the entries' touches: the slots let go of them.
  void finishTouches(int32_t count, const int32_t ids[], const float xs[], const float ys[], bool cancelled);

  CCTouch* touches_[kCCMaxTouches] = {};  // one reference each
  uint32_t touchMask_ = 0;                 // slots in use
  CCDictionary* touchIds_;                 // host id -> CCInteger of the slot
};

}  // namespace scene2d
