// The text-input dispatcher: every receiver of typed text registers with
// it, and it passes the text the view converts from typed characters to
// the one active receiver. One per process; it holds no memory of its own
// (the receivers link themselves), so it needs no set-up or tear-down.
#pragma once

#include <cstdint>

namespace scene2d {

class CCIMEDelegate;

class CCIMEDispatcher {
 public:
  static CCIMEDispatcher* shared();

  // Registration, which receivers do themselves when they are made and
  // destroyed; a receiver removed while active leaves no active receiver,
  // whether it was still registered or not.
  void addDelegate(CCIMEDelegate* receiver);
  void removeDelegate(CCIMEDelegate* receiver);

  // The receiver becomes active when the active one agrees to detach and
  // the new one to attach; each is told. False for a receiver that is
  // null or not registered, or when either refuses.
  bool attachDelegate(CCIMEDelegate* receiver);
  // True when the receiver is the active one and agrees to detach; it is
  // then told.
  bool detachDelegate(CCIMEDelegate* receiver);
  // Without questions or notifications; nothing for a receiver that is
  // null or not registered (clearActiveDelegate clears).
  void setActiveDelegate(CCIMEDelegate* receiver);
  void clearActiveDelegate();

  // Text of `length` bytes to the active receiver; nothing for null text,
  // a length of 0 or no active receiver.
  void dispatchInsertText(const char* text, int32_t length);

  bool isRegistered(const CCIMEDelegate* receiver) const;

 private:
  friend struct CCIMEDispatcherTestAccess;
  CCIMEDelegate* first_ = nullptr;
  CCIMEDelegate* last_ = nullptr;
  CCIMEDelegate* active_ = nullptr;
};

}  // namespace scene2d
