/*
 * Keeps keypad delegates as handlers in an array and sends each key to every handler in order.
 * While a dispatch runs, additions and removals are queued and applied after it, removals first.
 */
#include "module/framework/input/cc_keypad_dispatcher.h"

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_value_array.h"
#include "module/framework/input/cc_keypad_delegate.h"
#include "module/framework/input/cc_keypad_handler.h"

namespace scene2d {

CCKeypadDispatcher::CCKeypadDispatcher()
    : handlers_(CCArray::create()), delegatesToAdd_(ccValueArrayNew(8)), delegatesToRemove_(ccValueArrayNew(8)) {
  // create gives an autoreleased array. This retain keeps it for the dispatcher's life and is
  // matched by the release in the destructor.
  handlers_->retain();
}

CCKeypadDispatcher::~CCKeypadDispatcher() {
  handlers_->release();
  ccValueArrayFree(delegatesToAdd_);
  ccValueArrayFree(delegatesToRemove_);
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* delegate) {
  if (!delegate) return;
  if (locked_) {
    ccValueArrayAppendGrow(delegatesToAdd_, delegate);
    toAdd_ = true;
    return;
  }
  handlers_->addObject(CCKeypadHandler::create(delegate));
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* delegate) {
  if (!delegate) return;
  if (locked_) {
    // An addition waiting in this dispatch is undone, not followed by a
    // removal: the waiting removals run before the waiting additions, and
    // would leave the delegate registered.
    if (ccValueArrayContains(delegatesToAdd_, delegate)) return ccValueArrayRemoveValue(delegatesToAdd_, delegate);
    ccValueArrayAppendGrow(delegatesToRemove_, delegate);
    toRemove_ = true;
    return;
  }
  forceRemoveDelegate(delegate);
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* delegate) {
  // Returning right after the removal keeps the loop off the changed array and takes only the
  // first matching handler. A delegate added twice therefore loses one registration per call.
  for (CCObject* object : *handlers_) {
    if (static_cast<CCKeypadHandler*>(object)->getDelegate() != delegate) continue;
    handlers_->removeObject(object);
    return;
  }
}

bool CCKeypadDispatcher::dispatchKey(int32_t code) {
  locked_ = true;
  // The loop reads by index and ends at the first null from objectAtIndex. Because locked_ is set,
  // changes that delegates make meanwhile are only queued.
  for (uint32_t i = 0; auto* handler = static_cast<CCKeypadHandler*>(handlers_->objectAtIndex(i)); ++i) {
    CCKeypadDelegate* delegate = handler->getDelegate();
    switch (code) {
      case kCCKeypadBack: delegate->keyBackClicked(); break;
      case kCCKeypadMenu: delegate->keyMenuClicked(); break;
      default: delegate->keyDown(code); break;
    }
  }
  locked_ = false;
  // Each flag is cleared before its queued work runs. Removals go first, so a delegate that is
  // removed and then re-added during a dispatch ends up registered.
  if (toRemove_) {
    toRemove_ = false;
    for (uint32_t i = 0; i < delegatesToRemove_->count; ++i)
      forceRemoveDelegate(static_cast<CCKeypadDelegate*>(delegatesToRemove_->items[i]));
    ccValueArrayRemoveAll(delegatesToRemove_);
  }
  if (toAdd_) {
    toAdd_ = false;
    for (uint32_t i = 0; i < delegatesToAdd_->count; ++i)
      handlers_->addObject(CCKeypadHandler::create(static_cast<CCKeypadDelegate*>(delegatesToAdd_->items[i])));
    ccValueArrayRemoveAll(delegatesToAdd_);
  }
  return true;
}

}  // namespace scene2d
