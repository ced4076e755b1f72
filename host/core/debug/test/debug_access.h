// What tests reach of the debug services beyond their face: the settings as
// loaded and the error dialog's runner.
#pragma once

#include "host/core/debug/debug.h"

// The error mode of the debug settings, as last loaded.
uint16_t qvoDebugGetErrorMode();
// The quit time of the debug settings in ms (0 none), as last loaded.
int32_t qvoDebugGetQuitTime();
// Replaces the runner that shows the dialog; null restores the message box.
void qvoErrorDialogSetRunner(qvoErrorDialogRunner runner);
// The id of the button pressed last (1060 until one was pressed).
int32_t qvoErrorDialogLastButton();
