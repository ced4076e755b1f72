/*
 * Connects the host's events to the framework's view. Construction starts the GL layer, takes its
 * size as the frame, and registers key and character callbacks plus either touch or mouse
 * callbacks, chosen once by the host's multi-touch flag; each callback gets the view as its user
 * data. Mouse buttons become a single touch with id 0, touches keep the host's ids, key presses go
 * to the director's keypad dispatcher, and characters become UTF-8 text for the IME dispatcher.
 * end() undoes the registrations, ends GL, asks the host to quit and deletes the view, whose
 * destructor then clears the shared pointer.
 */
#include "module/framework/platform/cc_egl_view.h"

#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/gl/gl_settings.h"
#include "module/framework/base/cc_memory.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/input/cc_cp1251_to_utf8.h"
#include "module/framework/input/cc_ime_dispatcher.h"

namespace scene2d {
namespace {

CCEGLView* g_view = nullptr;

// Callback numbers for registering with the host's pointer and keyboard; the same numbers are used
// to unregister.
enum PointerCallback : int32_t { kButton = 0, kMotion = 1, kTouch = 2, kTouchMotion = 3 };
enum KeyboardCallback : int32_t { kKey = 0, kCharacter = 1 };
constexpr uint16_t kCarriageReturn = 13;
// The mouse is one touch.
constexpr int32_t kMouseTouchId = 0;

// Layouts the host's event records are cast to; the field order and the int32_t width must match
// what the host passes.
struct ButtonRecord {
  int32_t button, pressed, x, y;
};
struct MotionRecord {
  int32_t x, y;
};
struct TouchRecord {
  int32_t id, pressed, x, y;
};
struct TouchMotionRecord {
  int32_t id, x, y;
};
struct KeyRecord {
  int32_t code, pressed;
};

CCEGLView* viewOf(void* userData) { return static_cast<CCEGLView*>(userData); }

}  // namespace

// Allocation and release both go through the framework's allocator, so a view must be released
// with delete.
void* CCEGLView::operator new(size_t size) { return ccAllocate(size); }

void CCEGLView::operator delete(void* block) { ccFree(block); }

CCEGLView* CCEGLView::shared() {
  if (!g_view) g_view = new CCEGLView;
  return g_view;
}

CCEGLView* CCEGLView::sharedIfAny() { return g_view; }

CCEGLView::CCEGLView() {
  QkGLInit();
  // GL must be initialised before its sizes 0 and 1 are read as width and height.
  const int32_t width = QkGLGetInt(0), height = QkGLGetInt(1);
  ccLog("%f %f", double(width), double(height));
  setFrameSize(float(width), float(height));
  multiTouch_ = qkapi::qvoPointerGetInt(QVO_POINTER_MULTI_TOUCH_AVAILABLE) != 0;
  if (multiTouch_) {
    qkapi::qvoPointerRegister(kTouch, onTouchEvent, this);
    qkapi::qvoPointerRegister(kTouchMotion, onTouchMotionEvent, this);
  } else {
    qkapi::qvoPointerRegister(kButton, onButtonEvent, this);
    qkapi::qvoPointerRegister(kMotion, onMotionEvent, this);
  }
  qkapi::qvoKeyboardRegister(kKey, onKeyEvent, this);
  qkapi::qvoKeyboardSetInt(QVO_KEYBOARD_CHAR_INPUT, 1);
  qkapi::qvoKeyboardRegister(kCharacter, onCharEvent, this);
  // Marks the registrations, so the destructor unregisters only what end() has not already
  // unregistered.
  registered_ = true;
}

CCEGLView::~CCEGLView() {
  if (registered_) unregisterCallbacks();
  if (g_view == this) g_view = nullptr;
}

void CCEGLView::unregisterCallbacks() {
  if (multiTouch_) {
    qkapi::qvoPointerUnRegister(kTouch, onTouchEvent);
    qkapi::qvoPointerUnRegister(kTouchMotion, onTouchMotionEvent);
  } else {
    qkapi::qvoPointerUnRegister(kButton, onButtonEvent);
    qkapi::qvoPointerUnRegister(kMotion, onMotionEvent);
  }
  qkapi::qvoKeyboardUnRegister(kKey, onKeyEvent);
  qkapi::qvoKeyboardUnRegister(kCharacter, onCharEvent);
  registered_ = false;
}

void CCEGLView::end() {
  unregisterCallbacks();
  if (QkGLIsInitialised()) QkGLTerminate();
  qkapi::qvoDeviceRequestQuit();
  // The view is gone after this; its destructor finds registered_ false and skips a second
  // unregistration.
  delete this;
}

bool CCEGLView::isOpenGLReady() { return QkGLIsInitialised(); }

void CCEGLView::swapBuffers() { QkGLSwapBuffers(); }

void CCEGLView::setIMEKeyboardState(bool open) {
  // The probe covers hosts without the read-string call; closing the keyboard does nothing.
  if (open && qvoOSReadString_Probe()) qvoOSReadStringAsk("", 0);
}

int32_t CCEGLView::onButtonEvent(void* record, void* userData) {
  CCEGLView* view = viewOf(userData);
  const auto& event = *static_cast<const ButtonRecord*>(record);
  if (view->inputBlocked_) return 0;
  const int32_t id = kMouseTouchId;
  const float x = float(event.x), y = float(event.y);
  // Only the pressed values 1 and 0 count. A release without a recorded press is dropped, so no
  // touch ends that never began.
  if (event.pressed == 1) {
    view->mouseButtonHeld_ = true;
    view->handleTouchesBegin(1, &event.button, &id, &x, &y);
  } else if (event.pressed == 0 && view->mouseButtonHeld_) {
    view->handleTouchesEnd(1, &event.button, &id, &x, &y);
    view->mouseButtonHeld_ = false;
  }
  return 0;
}

int32_t CCEGLView::onMotionEvent(void* record, void* userData) {
  CCEGLView* view = viewOf(userData);
  const auto& event = *static_cast<const MotionRecord*>(record);
  // Motion while no button is held produces no touch.
  if (view->inputBlocked_ || !view->mouseButtonHeld_) return 0;
  const int32_t id = kMouseTouchId;
  const float x = float(event.x), y = float(event.y);
  view->handleTouchesMove(1, &id, &x, &y);
  return 0;
}

int32_t CCEGLView::onTouchEvent(void* record, void* userData) {
  CCEGLView* view = viewOf(userData);
  const auto& event = *static_cast<const TouchRecord*>(record);
  if (view->inputBlocked_) return 0;
  const int32_t button = 0;
  const float x = float(event.x), y = float(event.y);
  // The event's own id keeps fingers apart; the button is always 0.
  if (event.pressed == 1)
    view->handleTouchesBegin(1, &button, &event.id, &x, &y);
  else if (event.pressed == 0)
    view->handleTouchesEnd(1, &button, &event.id, &x, &y);
  return 0;
}

int32_t CCEGLView::onTouchMotionEvent(void* record, void* userData) {
  CCEGLView* view = viewOf(userData);
  const auto& event = *static_cast<const TouchMotionRecord*>(record);
  if (view->inputBlocked_) return 0;
  const float x = float(event.x), y = float(event.y);
  view->handleTouchesMove(1, &event.id, &x, &y);
  return 0;
}

int32_t CCEGLView::onKeyEvent(void* record, void* userData) {
  CCEGLView* view = viewOf(userData);
  const auto& event = *static_cast<const KeyRecord*>(record);
  // Releases are ignored; key 127 sends the menu key and then 127 itself.
  if (!event.pressed) return 0;
  CCKeypadDispatcher* keypad = CCDirector::shared()->getKeypadDispatcher();
  if (event.code == kCCKeyMenu) keypad->dispatchKey(kCCKeypadMenu);
  keypad->dispatchKey(event.code);
  view->lastKeyCode_ = event.code;
  return 0;
}

int32_t CCEGLView::onCharEvent(void* record, void* userData) {
  CCEGLView* view = viewOf(userData);
  uint16_t character;
  // memcpy reads the two-byte character without assuming anything about the record's alignment.
  std::memcpy(&character, record, sizeof character);
  if (character == kCarriageReturn) return 0;
  // Only the low byte counts: the main window's characters are bytes of
  // the Windows-1251 page.
  view->characterBytes_[0] = char(character & 0xFF);
  view->characterBytes_[1] = '\0';
  // The character's own bytes as a C string, read no further than its two.
  const uint8_t low = uint8_t(character & 0xFF), high = uint8_t(character >> 8);
  const int32_t ownLength = low == 0 ? 0 : high == 0 ? 1 : 2;
  ccLog(" - size(qvoWChar)=%i- - - - %i - %i %s %i", 2, int32_t(character), ownLength, view->characterBytes_,
        int32_t(std::strlen(view->characterBytes_)));
  // Zeroed so the text is terminated even if the converter writes fewer bytes; the returned
  // length, not strlen, goes to the dispatcher.
  char text[10] = {};
  const size_t length = ccCp1251ToUtf8(view->characterBytes_, text, sizeof text);
  ccLog(" %s", text);
  ccLog(" %i %i", 1056, int32_t(character));
  CCIMEDispatcher::shared()->dispatchInsertText(text, int32_t(length));
  return 0;
}

}  // namespace scene2d
