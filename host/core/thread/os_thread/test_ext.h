// The test-hook extension `qvoTest`: 32 functions with which a test module
// exercises posted calls, callbacks, the stack switch and the window
// messages of the host. Registered by the Ext start's built-in list.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"

constexpr const char* QVO_TEST_EXT_NAME = "qvoTest";
constexpr int QVO_TEST_EXT_FUNCTION_COUNT = 32;

// The extension's id (its device in the callback registry and its error
// slot): the folded hash of its name.
constexpr int32_t QVO_TEST_EXT_ID = qvoExtIdOf(QVO_TEST_EXT_NAME);

extern const qvoExtFunction qvoTestExtFunctions[QVO_TEST_EXT_FUNCTION_COUNT];
extern const uint32_t qvoTestExtFlags[QVO_TEST_EXT_FUNCTION_COUNT];

// The built-in extension qvoTest.
extern const qvoExtBuiltin qvoTestExtension;
