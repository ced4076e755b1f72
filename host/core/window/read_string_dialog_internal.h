// Shared by the read-string dialog and its tests.
#pragma once

#include "host/core/window/window_platform.h"

// The open dialog's window, null while none is open; on the OS thread.
extern qvoWindow qvoReadStringActiveWindow;
