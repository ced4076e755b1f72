// The pointer device (POINTER, id 6): the mouse of the main window as five
// buttons (left, right, middle, wheel up, wheel down) and one position in
// surface coordinates, latched per frame by qvoPointerUpdate, with button
// and motion events. Touch 0 is the mouse; there is no other touch.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "abi/qvo_properties.h"

enum qvoPointerErrorCode : int32_t {
  QVO_POINTER_ERR_PARAM = 1,
  QVO_POINTER_ERR_UNAVAIL = 5,
};

enum qvoPointerButton : int32_t {
  QVO_POINTER_BUTTON_LEFT = 0,
  QVO_POINTER_BUTTON_RIGHT = 1,
  QVO_POINTER_BUTTON_MIDDLE = 2,
  QVO_POINTER_BUTTON_WHEEL_UP = 3,
  QVO_POINTER_BUTTON_WHEEL_DOWN = 4,
};
constexpr int32_t QVO_POINTER_BUTTON_COUNT = 5;
// The state of a button or touch that does not exist.
constexpr int32_t QVO_POINTER_NO_SUCH_BUTTON = 5;

// Callback ids; this host never sends the touch events, but they may be
// registered.
enum qvoPointerCallbackId : int32_t {
  QVO_POINTER_CALLBACK_BUTTON = 0,
  QVO_POINTER_CALLBACK_MOTION = 1,
  QVO_POINTER_CALLBACK_TOUCH = 2,
  QVO_POINTER_CALLBACK_TOUCH_MOTION = 3,
};
constexpr int32_t QVO_POINTER_CALLBACK_IDS = 4;

struct qvoPointerButtonEvent {
  int32_t button;
  int32_t pressed;  // 1 down, 0 up
  int32_t x, y;     // the position after any move that came with the button
};
static_assert(sizeof(qvoPointerButtonEvent) == 16);
struct qvoPointerMotionEvent {
  int32_t x, y;
};
static_assert(sizeof(qvoPointerMotionEvent) == 8);

// ---- API (errors on device POINTER) ----------------------------------------------------------
int32_t qvoPointerUpdate();  // 0, or 1 while inactive
int32_t qvoPointerGetState(int32_t button);
int32_t qvoPointerGetTouchState(int32_t touchId);
int32_t qvoPointerGetX();
int32_t qvoPointerGetY();
int32_t qvoPointerGetTouchX(int32_t touchId);
int32_t qvoPointerGetTouchY(int32_t touchId);
int32_t qvoPointerGetInt(int32_t property);
int32_t qvoPointerSetInt(int32_t property, int32_t value);
int32_t qvoPointerRegister(int32_t id, qvoCallback function, void* userData);
int32_t qvoPointerUnRegister(int32_t id, qvoCallback function);

// ---- fed by the main window (OS thread) ------------------------------------------------------
bool qvoPointerMouseEnabled();
// A position in client coordinates (16-bit words of the message).
void qvoPointerOnMotion(int32_t x, int32_t y);
// x and y are -1 when the message carries no position.
void qvoPointerOnButton(int32_t button, int32_t down, int32_t x, int32_t y);
void qvoPointerReleaseAll();

// ---- the surface size behind PointCapTouchArea -----------------------------------------------
// The drawing surface's width and height; false while there is none.
using qvoPointerSurfaceSizeFn = bool (*)(int32_t* width, int32_t* height);
bool qvoPointerSurfaceSizeDefault(int32_t* width, int32_t* height);

// The Pointer subsystem's start (0 or 1) and stop.
int qvoPointerInit();
int qvoPointerTerminate();
