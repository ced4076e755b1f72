// The notice extension `qvoNotice`, the host's own: a line from the game
// for whoever runs it (a save that cannot be written), which reaches
// standard error also while the debugger output goes to its log. A game
// on a host without it writes such lines to the debugger output.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_registry.h"

#define QVO_NOTICE_EXT_NAME "qvoNotice"

constexpr int QVO_NOTICE_FUNCTION_COUNT = 1;

// Slot 0: tells the text (ended with a line feed when it has none); 0, or
// 1 for a null text.
int32_t qvoNoticeTell(const char* text);

extern const qvoExtBuiltin qvoNoticeExtension;
