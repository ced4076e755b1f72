// The touch dispatcher: receives the view's touch sets for the four phases
// and hands them first to the targeted handlers, one touch at a time, then
// what is left to the standard handlers as a set; each kind in priority
// order, lower first. Registrations changed from inside a dispatch wait
// until it has finished.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"
#include "module/framework/input/egl_touch_delegate.h"

namespace scene2d {

class CCArray;
class CCTouchDelegate;
class CCTouchHandler;
struct ccValueArray;

enum CCTouchDispatchPhase : int32_t {
  kCCTouchBegan = 0,
  kCCTouchMoved = 1,
  kCCTouchEnded = 2,
  kCCTouchCancelled = 3,
};

class CCTouchDispatcher : public CCObject, public EGLTouchDelegate {
 public:
  CCTouchDispatcher() = default;
  // Releases the handlers and the waiting ones.
  ~CCTouchDispatcher() override;

  // Once, by the director: dispatching on, empty lists, no flag set.
  bool enable();

  // While off, the view's touch sets are dropped.
  void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }

  void addStandardDelegate(CCTouchDelegate* delegate, int32_t priority);
  void addTargetedDelegate(CCTouchDelegate* delegate, int32_t priority, bool swallowsTouches);
  // After every handler of a lower priority, before the equal and higher
  // ones; nothing when the array has a handler of that delegate already.
  void insertByPriority(CCTouchHandler* handler, CCArray* array);
  // Nothing for null. During a dispatch: cancels a waiting add of the
  // delegate, else waits for the end of the dispatch.
  void removeDelegate(CCTouchDelegate* delegate);
  // The first standard handler of the delegate, then the first targeted one.
  void forceRemoveDelegate(CCTouchDelegate* delegate);
  void removeAllDelegates();
  // The targeted handler of the delegate, else the standard one, else null.
  CCTouchHandler* findHandler(CCTouchDelegate* delegate) const;
  static CCTouchHandler* findHandlerInArray(CCArray* array, CCTouchDelegate* delegate);

  void dispatchTouches(CCSet* touches, CCEvent* event, int32_t phase);

  // The view's entry points; after every touchesEnded the Windows-API
  // extension's first function runs, dispatched or not.
  void touchesBegan(CCSet* touches, CCEvent* event) override;
  void touchesMoved(CCSet* touches, CCEvent* event) override;
  void touchesEnded(CCSet* touches, CCEvent* event) override;
  void touchesCancelled(CCSet* touches, CCEvent* event) override;

 private:
  friend struct CCTouchDispatcherTestAccess;
  void applyWaitingChanges();

  CCArray* targetedHandlers_ = nullptr;
  CCArray* standardHandlers_ = nullptr;
  bool locked_ = false;
  bool toAdd_ = false;
  bool toRemove_ = false;
  CCArray* handlersToAdd_ = nullptr;
  ccValueArray* delegatesToRemove_ = nullptr;
  bool toQuit_ = false;
  bool dispatchEvents_ = false;
};

}  // namespace scene2d
