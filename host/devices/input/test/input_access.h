// What tests reach of the input devices beyond their face: the accelerometer's
// settings, the keyboard's layout and virtual keys, and the pointer's surface
// size.
#pragma once

#include "host/devices/input/accelerometer.h"
#include "host/devices/input/accelerometer_state.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/input/keyboard_internal.h"
#include "host/devices/input/pointer.h"
#include "host/devices/input/pointer_internal.h"

struct qvoInputTestAccess {
  // The settings as the accelerometer last read them.
  static qvoAccelerometerSettings AccelerometerSettings() {
    const qvoAccelerometerBlock& a = qvoAccelerometerState;
    return {a.flipX != 0, a.flipY != 0, a.flipZ != 0, a.dampingFactor, a.scaleFactor, a.rotation};
  }

  // The virtual key a key's PC key sends (after translation), 0 for none.
  static uint32_t VirtualKeyOf(int32_t key) {
    return key > 0 && key < QVO_KEY_TABLE_COUNT ? qvoKeyTable[key].virtualKey : 0;
  }
  // Forgets the layout values, as in a new process.
  static void ResetKeyboardLayout() {
    qvoKeyboardLayoutChosen.set.store(false);
    qvoKeyboardLayoutChosen.values[0].store(0);
    qvoKeyboardLayoutChosen.values[1].store(0);
  }

  // Replaces where the pointer reads the surface size; null restores the
  // drawing surface's device size.
  static void SetSurfaceSizeSource(qvoPointerSurfaceSizeFn source) {
    qvoPointerSurfaceSize.store(source ? source : qvoPointerSurfaceSizeDefault);
  }
};
