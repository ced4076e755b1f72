// What tests reach of the input devices beyond their face: the accelerometer's
// settings, the keyboard's layout and virtual keys, and the pointer's surface
// size.
#pragma once

#include "host/devices/input/accelerometer.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/input/pointer.h"

// The settings as the accelerometer last read them.
qvoAccelerometerSettings qvoAccelerometerGetSettings();

// The virtual key a key's PC key sends (after translation), 0 for none.
uint32_t qvoKeyVirtualKeyOf(int32_t key);
// Forgets the layout values, as in a new process.
void qvoKeyboardLayoutResetForTest();

// Replaces where the pointer reads the surface size; null restores the
// drawing surface's device size.
void qvoPointerSetSurfaceSizeSource(qvoPointerSurfaceSizeFn source);
