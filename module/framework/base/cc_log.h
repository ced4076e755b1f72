// The framework's debug print: one line on the run-time layer's standard
// error stream, which ends up in the debugger output.
#pragma once

namespace scene2d {

// Text longer than 16384 bytes is cut.
void ccLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace scene2d
