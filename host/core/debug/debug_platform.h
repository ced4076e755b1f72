// What the debug services need from the platform: the error dialog, the
// window system's.
#pragma once

#include <cstdint>

#include "host/core/debug/debug.h"

// Shows the error dialog modally on the OS thread: the index of the pressed
// button, or -1 when there is no display to show it on (no window system,
// a driver without a screen, no X display). Never blocks without a display.
int32_t qvoErrorDialogRun_platform(const qvoErrorDialogContent& content);

// Whether the environment alone rules the dialog out: an unattended run
// (QVO_NO_DIALOGS=1), a driver without a screen, or no display at all.
bool qvoErrorDialogRuledOut_platform();
