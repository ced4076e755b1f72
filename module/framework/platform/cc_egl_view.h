// The GL view: starts the GL layer, takes its drawing size as the frame,
// and turns the host's pointer, key and character events into touches for
// the touch dispatcher, key codes for the keypad dispatcher and UTF-8 text
// for the text-input dispatcher. One per process; it lives from shared()
// until the director's purge ends it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/framework/platform/cc_egl_view_protocol.h"

namespace scene2d {

// The key code that reaches the keypad delegates as the menu key first.
constexpr int32_t kCCKeyMenu = 127;

class CCEGLView : public CCEGLViewProtocol {
 public:
  // Made on first use.
  static CCEGLView* shared();
  // The view when one exists, else null; never makes one.
  static CCEGLView* sharedIfAny();

  // Unregisters what is still registered; the view is no longer shared.
  ~CCEGLView() override;

  // Callbacks unregistered, the GL layer ended, a quit requested, and the
  // view deleted.
  void end() override;
  bool isOpenGLReady() override;
  void swapBuffers() override;
  // Opening asks the host's read-string dialog for a line, which is
  // dropped: the game never opens the keyboard.
  void setIMEKeyboardState(bool open) override;

  // While blocked, every pointer and touch event is dropped.
  bool isInputBlocked() const { return inputBlocked_; }

  // The host's events; the view is each one's user data. Each answers 0.
  static int32_t onButtonEvent(void* record, void* view);
  static int32_t onMotionEvent(void* record, void* view);
  static int32_t onTouchEvent(void* record, void* view);
  static int32_t onTouchMotionEvent(void* record, void* view);
  // Key presses to the keypad dispatcher; 127 goes as the menu key first.
  static int32_t onKeyEvent(void* record, void* view);
  // A Windows-1251 character as UTF-8 text; a carriage return is dropped.
  static int32_t onCharEvent(void* record, void* view);

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  friend struct CCEGLViewTestAccess;
  CCEGLView();
  void unregisterCallbacks();

  bool inputBlocked_ = false;
  bool mouseButtonHeld_ = false;
  int32_t lastKeyCode_ = 0;
  bool multiTouch_ = false;
  bool registered_ = false;
  char characterBytes_[2] = {};  // the one-byte text of the last character
};

}  // namespace scene2d
