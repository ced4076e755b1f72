// What tests read of the windows beyond their face: the read-string
// dialog's window and the platform's parent, visible and enabled flags.
#pragma once

#include "host/core/window/read_string_dialog.h"
#include "host/core/window/window_platform.h"

// The dialog's window while one is open, else null.
qvoWindow qvoWindowReadStringDialogWindow();

qvoWindow qvoWindowParent_platform(qvoWindow window);
bool qvoWindowIsVisible_platform(qvoWindow window);
bool qvoWindowIsEnabled_platform(qvoWindow window);
