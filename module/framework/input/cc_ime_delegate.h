// A receiver of typed text: it registers with the text-input dispatcher
// for its whole life, and the dispatcher hands typed text to the one
// receiver that is active. Becoming or ceasing to be the active receiver
// asks the receiver's consent.
#pragma once

#include <cstdint>

namespace scene2d {

class CCIMEDispatcher;

// Where the on-screen keyboard is and where it goes (keyboard
// notifications; this system sends none).
struct CCIMEKeyboardNotificationInfo {
  float beginX, beginY, beginWidth, beginHeight;
  float endX, endY, endWidth, endHeight;
  double duration;
};

class CCIMEDelegate {
 public:
  // Unregisters.
  virtual ~CCIMEDelegate();

  // ---- slots 1-13 ----
  // Asks the dispatcher to make this the active receiver.
  virtual bool attachWithIME();
  // Asks the dispatcher to let this go as the active receiver.
  virtual bool detachWithIME();
  // False: the base refuses.
  virtual bool canAttachWithIME();
  virtual void didAttachWithIME();
  // False: the base refuses.
  virtual bool canDetachWithIME();
  virtual void didDetachWithIME();
  // `length` bytes of UTF-8.
  virtual void insertText(const char* text, int32_t length);
  virtual void deleteBackward();
  // Null.
  virtual const char* getContentText();
  virtual void keyboardWillShow(CCIMEKeyboardNotificationInfo& info);
  virtual void keyboardDidShow(CCIMEKeyboardNotificationInfo& info);
  virtual void keyboardWillHide(CCIMEKeyboardNotificationInfo& info);
  virtual void keyboardDidHide(CCIMEKeyboardNotificationInfo& info);

 protected:
  // Registers with the dispatcher.
  CCIMEDelegate();
  CCIMEDelegate(const CCIMEDelegate&) = delete;
  CCIMEDelegate& operator=(const CCIMEDelegate&) = delete;

 private:
  friend class CCIMEDispatcher;
  CCIMEDelegate* nextRegistered_ = nullptr;  // the dispatcher's list, in registration order
  bool registered_ = false;
};

}  // namespace scene2d
