// The window extension `qvoWindow` (14 functions: fullscreen, display
// modes, the window's size, position and title, the cursor and the
// activation notifications) and `Win32UIProcessMessage` (the main window's
// procedure), registered by the Ext start's built-in list.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"

constexpr const char* QVO_WINDOW_EXT_NAME = "qvoWindow";
constexpr const char* QVO_WIN32_UI_PROCESS_MESSAGE_NAME = "Win32UIProcessMessage";
constexpr int QVO_WINDOW_EXT_FUNCTION_COUNT = 14;
constexpr uint32_t QVO_WINDOW_EXT_GLOBALS_SIZE = 44;
constexpr int32_t QVO_WINDOW_EXT_CALLBACK_COUNT = 4;

// Properties of the extension's get and set.
enum qvoWindowProperty : int32_t {
  QVO_WINDOW_PROP_FULLSCREEN = 0,
  QVO_WINDOW_PROP_CURSOR = 1,
};

// The extension's id: the folded hash of its name.
constexpr int32_t QVO_WINDOW_EXT_ID = qvoExtIdOf(QVO_WINDOW_EXT_NAME);

// The initialiser: asks the registry for its own table once (re-entry does
// nothing); 0.
int32_t qvoWindowExtInit();

// The functions in slot order.
extern const qvoExtFunction qvoWindowExtFunctions[QVO_WINDOW_EXT_FUNCTION_COUNT];

// The built-in extensions qvoWindow and Win32UIProcessMessage.
extern const qvoExtBuiltin qvoWindowExtension;
extern const qvoExtBuiltin qvoWin32UIProcessMessageExtension;
