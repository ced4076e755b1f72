#include "module/framework/input/cc_ime_dispatcher.h"

#include "module/framework/input/cc_ime_delegate.h"

namespace scene2d {
namespace {

// Constant-initialised and trivially destroyed: usable before the module
// starts and after it ends.
constinit CCIMEDispatcher g_dispatcher;

}  // namespace

CCIMEDispatcher* CCIMEDispatcher::shared() { return &g_dispatcher; }

void CCIMEDispatcher::addDelegate(CCIMEDelegate* receiver) {
  if (!receiver || receiver->registered_) return;
  receiver->registered_ = true;
  receiver->nextRegistered_ = nullptr;
  if (last_)
    last_->nextRegistered_ = receiver;
  else
    first_ = receiver;
  last_ = receiver;
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* receiver) {
  if (!receiver) return;
  if (active_ == receiver) active_ = nullptr;
  if (!receiver->registered_) return;
  CCIMEDelegate* previous = nullptr;
  for (CCIMEDelegate* r = first_; r; previous = r, r = r->nextRegistered_) {
    if (r != receiver) continue;
    (previous ? previous->nextRegistered_ : first_) = r->nextRegistered_;
    if (last_ == r) last_ = previous;
    break;
  }
  receiver->registered_ = false;
  receiver->nextRegistered_ = nullptr;
}

bool CCIMEDispatcher::isRegistered(const CCIMEDelegate* receiver) const { return receiver && receiver->registered_; }

bool CCIMEDispatcher::attachDelegate(CCIMEDelegate* receiver) {
  if (!isRegistered(receiver)) return false;
  if (active_) {
    if (!active_->canDetachWithIME() || !receiver->canAttachWithIME()) return false;
    CCIMEDelegate* old = active_;
    active_ = nullptr;
    old->didDetachWithIME();
  } else if (!receiver->canAttachWithIME()) {
    return false;
  }
  active_ = receiver;
  receiver->didAttachWithIME();
  return true;
}

bool CCIMEDispatcher::detachDelegate(CCIMEDelegate* receiver) {
  if (!receiver || receiver != active_ || !receiver->canDetachWithIME()) return false;
  active_ = nullptr;
  receiver->didDetachWithIME();
  return true;
}

// Only a registered receiver: its destructor is what takes it out again,
// and it unregisters there, so an unregistered one could be left active
// after it is gone.
void CCIMEDispatcher::setActiveDelegate(CCIMEDelegate* receiver) {
  if (isRegistered(receiver)) active_ = receiver;
}

void CCIMEDispatcher::clearActiveDelegate() { active_ = nullptr; }

void CCIMEDispatcher::dispatchInsertText(const char* text, int32_t length) {
  if (!text || length <= 0 || !active_) return;
  active_->insertText(text, length);
}

}  // namespace scene2d
