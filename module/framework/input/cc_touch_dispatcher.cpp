/*
 * Routes each touch set first to the targeted handlers, one touch at a time, and then passes what
 * is left to the standard handlers as a set. While locked_ is true, changes are queued instead of
 * applied: an add goes to handlersToAdd_, a removal to delegatesToRemove_, and a remove-all sets
 * toQuit_. applyWaitingChanges replays these queues when the dispatch ends. Each handler array
 * stays sorted by priority and holds at most one handler per delegate.
 */
#include "module/framework/input/cc_touch_dispatcher.h"

#include "module/engine/ext/ext_stubs.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/base/cc_value_array.h"
#include "module/framework/input/cc_standard_touch_handler.h"
#include "module/framework/input/cc_targeted_touch_handler.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/input/cc_touch_delegate.h"

namespace scene2d {

CCTouchDispatcher::~CCTouchDispatcher() {
  if (targetedHandlers_) targetedHandlers_->release();
  if (standardHandlers_) standardHandlers_->release();
  if (handlersToAdd_) handlersToAdd_->release();
  ccValueArrayFree(delegatesToRemove_);
}

bool CCTouchDispatcher::enable() {
  dispatchEvents_ = true;
  targetedHandlers_ = new CCArray(8);
  standardHandlers_ = new CCArray(4);
  handlersToAdd_ = new CCArray(8);
  delegatesToRemove_ = ccValueArrayNew(8);
  locked_ = toAdd_ = toRemove_ = toQuit_ = false;
  return true;
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* delegate, int32_t priority) {
  CCTouchHandler* handler = CCStandardTouchHandler::create(delegate, priority);
  if (!locked_) return insertByPriority(handler, standardHandlers_);
  // During a dispatch, a waiting removal of the same delegate is cancelled instead of queueing
  // this add. The existing handler then stays with its old priority and swallow flag, and the new
  // handler is not kept. For example, a removal followed by a re-add at priority 5 leaves the
  // handler at priority 0.
  if (ccValueArrayContains(delegatesToRemove_, delegate)) return ccValueArrayRemoveValue(delegatesToRemove_, delegate);
  handlersToAdd_->addObject(handler);
  toAdd_ = true;
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* delegate, int32_t priority, bool swallowsTouches) {
  CCTouchHandler* handler = CCTargetedTouchHandler::create(delegate, priority, swallowsTouches);
  if (!locked_) return insertByPriority(handler, targetedHandlers_);
  if (ccValueArrayContains(delegatesToRemove_, delegate)) return ccValueArrayRemoveValue(delegatesToRemove_, delegate);
  handlersToAdd_->addObject(handler);
  toAdd_ = true;
}

void CCTouchDispatcher::insertByPriority(CCTouchHandler* handler, CCArray* array) {
  // lower counts the handlers with a strictly smaller priority. Because the array is sorted, that
  // count is the index after them and before any equal ones, so a newer handler goes ahead of
  // older equals. For example, with [-3, 0, 0, 5] a new 0 gets lower 1. The loop scans the whole
  // array, so a delegate that is already present stops the insert even when it sits past that
  // index.
  uint32_t lower = 0;
  for (CCObject* object : *array) {
    const auto* other = static_cast<CCTouchHandler*>(object);
    if (other->getPriority() < handler->getPriority()) ++lower;
    if (other->getDelegate() == handler->getDelegate()) return;
  }
  array->insertObject(handler, lower);
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* delegate) {
  if (!delegate) return;
  if (!locked_) return forceRemoveDelegate(delegate);
  // Only the waiting add is dropped and no removal is queued, so a handler of the delegate that is
  // already registered stays.
  if (CCTouchHandler* waiting = findHandlerInArray(handlersToAdd_, delegate)) {
    handlersToAdd_->removeObject(waiting);
    return;
  }
  ccValueArrayAppendGrow(delegatesToRemove_, delegate);
  toRemove_ = true;
}

void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* delegate) {
  if (CCTouchHandler* handler = findHandlerInArray(standardHandlers_, delegate)) standardHandlers_->removeObject(handler);
  if (CCTouchHandler* handler = findHandlerInArray(targetedHandlers_, delegate)) targetedHandlers_->removeObject(handler);
}

void CCTouchDispatcher::removeAllDelegates() {
  // While locked, the arrays are only flagged. toQuit_ is applied after the waiting adds, so it
  // also clears handlers added during that same dispatch.
  if (locked_) {
    toQuit_ = true;
    return;
  }
  standardHandlers_->removeAllObjects();
  targetedHandlers_->removeAllObjects();
}

CCTouchHandler* CCTouchDispatcher::findHandler(CCTouchDelegate* delegate) const {
  if (CCTouchHandler* handler = findHandlerInArray(targetedHandlers_, delegate)) return handler;
  return findHandlerInArray(standardHandlers_, delegate);
}

CCTouchHandler* CCTouchDispatcher::findHandlerInArray(CCArray* array, CCTouchDelegate* delegate) {
  for (CCObject* object : *array) {
    auto* handler = static_cast<CCTouchHandler*>(object);
    if (handler->getDelegate() == delegate) return handler;
  }
  return nullptr;
}

namespace {

// One touch offered to one targeted handler; true when the handler claimed
// or handled it.
bool offerTouch(CCTargetedTouchHandler* handler, CCTouch* touch, CCEvent* event, int32_t phase) {
  CCTouchDelegate* delegate = handler->getDelegate();
  CCSet* claimed = handler->getClaimedTouches();
  // For began, the delegate's answer decides the claim, and the touch is then stored in this
  // handler's own set.
  if (phase == kCCTouchBegan) {
    if (!delegate->touchBegan(touch, event)) return false;
    claimed->addObject(touch);
    return true;
  }
  if (!claimed->containsObject(touch)) return false;
  switch (phase) {
    case kCCTouchMoved: delegate->touchMoved(touch, event); break;
    case kCCTouchEnded: delegate->touchEnded(touch, event); break;
    case kCCTouchCancelled: delegate->touchCancelled(touch, event); break;
  }
  // Ended and cancelled release the claim. Any later phase sent for the same touch object then
  // reaches only the standard handlers.
  if (phase != kCCTouchMoved) claimed->removeObject(touch);
  return true;
}

void offerSet(CCTouchDelegate* delegate, CCSet* touches, CCEvent* event, int32_t phase) {
  switch (phase) {
    case kCCTouchBegan: delegate->touchesBegan(touches, event); break;
    case kCCTouchMoved: delegate->touchesMoved(touches, event); break;
    case kCCTouchEnded: delegate->touchesEnded(touches, event); break;
    case kCCTouchCancelled: delegate->touchesCancelled(touches, event); break;
  }
}

}  // namespace

void CCTouchDispatcher::dispatchTouches(CCSet* touches, CCEvent* event, int32_t phase) {
  // Set first, so that add and remove calls made from delegate callbacks are queued and do not
  // change the arrays being walked.
  locked_ = true;
  const uint32_t targeted = targetedHandlers_->count();
  const uint32_t standard = standardHandlers_->count();
  // Swallowed touches are taken out of a copy, which the standard handlers
  // get; without standard handlers nobody would see it.
  const bool copied = targeted && standard;
  CCSet* remaining = copied ? touches->copy() : touches;

  if (targeted > 0) {
    // Walks the caller's set rather than the copy, so removing swallowed touches from remaining
    // does not disturb this loop.
    for (CCObject* member : *touches) {
      auto* touch = static_cast<CCTouch*>(member);
      // Registrations wait while locked, so the array keeps its handlers;
      // walking by index still stops at its end whatever a callback does.
      for (uint32_t i = 0; auto* handler = static_cast<CCTargetedTouchHandler*>(targetedHandlers_->objectAtIndex(i));
           ++i) {
        // A handler that returns false passes the touch on. A handler that claimed or handled it
        // ends the walk only if it swallows; otherwise the next handler may claim the touch too.
        if (!offerTouch(handler, touch, event, phase)) continue;
        if (handler->isSwallowsTouches()) {
          if (copied) remaining->removeObject(touch);
          break;
        }
      }
    }
  }

  if (standard > 0 && remaining->count() > 0) {
    for (uint32_t i = 0; auto* handler = static_cast<CCTouchHandler*>(standardHandlers_->objectAtIndex(i)); ++i)
      offerSet(handler->getDelegate(), remaining, event, phase);
  }

  if (copied) remaining->release();
  locked_ = false;
  applyWaitingChanges();
}

void CCTouchDispatcher::applyWaitingChanges() {
  // The cancel checks in the add and remove paths keep a delegate from waiting in both queues, so
  // removals and adds do not conflict. toQuit_ runs last, which means it also clears anything just
  // added.
  if (toRemove_) {
    toRemove_ = false;
    for (uint32_t i = 0; i < delegatesToRemove_->count; ++i)
      forceRemoveDelegate(static_cast<CCTouchDelegate*>(delegatesToRemove_->items[i]));
    ccValueArrayRemoveAll(delegatesToRemove_);
  }
  if (toAdd_) {
    toAdd_ = false;
    for (CCObject* object : *handlersToAdd_) {
      auto* handler = static_cast<CCTouchHandler*>(object);
      // dynamic_cast chooses the array by handler kind. insertByPriority still skips a handler
      // whose delegate already has one in that array.
      insertByPriority(handler, dynamic_cast<CCTargetedTouchHandler*>(handler) ? targetedHandlers_ : standardHandlers_);
    }
    handlersToAdd_->removeAllObjects();
  }
  if (toQuit_) {
    toQuit_ = false;
    standardHandlers_->removeAllObjects();
    targetedHandlers_->removeAllObjects();
  }
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* event) {
  if (dispatchEvents_) dispatchTouches(touches, event, kCCTouchBegan);
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* event) {
  if (dispatchEvents_) dispatchTouches(touches, event, kCCTouchMoved);
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* event) {
  if (dispatchEvents_) dispatchTouches(touches, event, kCCTouchEnded);
  // This call sits outside the dispatchEvents_ check, so it runs even while dispatching is off.
  // The other three phases have no such call.
  qvoWinAPITouchesEnded();
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* event) {
  if (dispatchEvents_) dispatchTouches(touches, event, kCCTouchCancelled);
}

}  // namespace scene2d
