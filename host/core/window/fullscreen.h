// Fullscreen and display modes. A fullscreen switch is requested by the
// game or the window procedure and performed by an application thread
// holding the API lock, normally the engine thread inside its buffer swap:
// windowed -> pending 1 -> fullscreen -> pending 2 -> windowed.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/window/window_messages.h"

enum qvoFullscreenSwitch : uint8_t {
  QVO_SWITCH_NONE = 0,
  QVO_SWITCH_TO_FULLSCREEN = 1,
  QVO_SWITCH_TO_WINDOWED = 2,
};

bool qvoWindowIsFullscreenPending();
bool qvoWindowIsFullscreenOnly();
qvoWindow qvoWindowGetFullscreenWindow();  // null while windowed
qvoDisplayMode qvoWindowGetStoredMode();
void qvoWindowSetStoredMode(const qvoDisplayMode& mode);
void qvoWindowSetFullscreenOnly(bool only);

// A toggle for the next buffer swap.
void qvoWindowRequestToggle();
bool qvoWindowTakeToggleRequest();  // and clears it

// Requests fullscreen in `mode` (null: windowed); applied at once on an
// application thread when GL is ready, else at the next buffer swap. 0 / 1.
int qvoWindowSetFullscreen(const qvoDisplayMode* mode, int32_t notify);
void qvoWindowToggleFullscreen();
// Performs the pending switch (application threads only). 0 / 1, or the
// GL switch's failure.
int qvoWindowApplyFullscreen();

// The modes of the primary display at its current refresh rate, as
// (width, height, 32, refresh, 0). With a null list `count` gets their
// number; else min(count, number) are copied and `count` is set to that.
// 1 for a null count or an unreadable display.
int qvoWindowGetDisplayModes(qvoDisplayMode* list, int32_t* count);
// The primary display's refresh rate in Hz; 0 when it cannot be read or
// the display does not say.
int32_t qvoWindowDisplayRefreshRate();
// Some listed mode has the width and height and, unless the request's rate
// is 0, the refresh rate. Bits per pixel are not compared.
bool qvoWindowIsDisplayModeValid(const qvoDisplayMode& mode);

// The application became active or inactive (the window procedure; after a
// switch, on the OS thread).
void qvoWindowActivate(bool active);

// The window extension's notifications (callback ids of its device).
enum qvoWindowNotification : int32_t {
  QVO_WINDOW_FULLSCREEN_ENTERED = 0,
  QVO_WINDOW_FULLSCREEN_LEFT = 1,
  QVO_WINDOW_APP_DEACTIVATED = 2,
  QVO_WINDOW_APP_ACTIVATED = 3,
};

// The window state back to its start (the window system stopped).
void qvoWindowStateReset();
