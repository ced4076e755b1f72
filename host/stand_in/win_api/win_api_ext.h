// The Windows-API extension `qvoWinAPI` (13 functions), which the game asks
// for the window and full-screen sizes of its launch and to centre or
// minimise its window. No library provides it on this host, so the host
// registers this stand-in among its own extensions: it answers from the
// main window, the stored full-screen mode and the desktop, and saves
// nothing.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_registry.h"

constexpr const char* QVO_WIN_API_EXT_NAME = "qvoWinAPI";
constexpr int QVO_WIN_API_FUNCTION_COUNT = 13;

// The functions in slot order.
extern const qvoExtFunction qvoWinApiFunctions[QVO_WIN_API_FUNCTION_COUNT];

extern const qvoExtBuiltin qvoWinApiExtension;
