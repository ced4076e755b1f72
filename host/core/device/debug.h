// Debug services: the error display and the debugger output.
#pragma once

#include <cstdint>

enum qvoErrorShowResult : int32_t {
  QVO_ERROR_SHOW_CONTINUE = 0,
  QVO_ERROR_SHOW_BREAK = 1,
  QVO_ERROR_SHOW_IGNORE_ALL = 2,
};

// Shows an error of type 0, 1 or 2; returns a qvoErrorShowResult.
int32_t qvoDebugErrorShow(int32_t type, const char* text);
// Writes a text to the debugger output.
void qvoDebugOutputString(const char* text);
