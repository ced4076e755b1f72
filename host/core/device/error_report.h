// The host's one way of telling the user about a failure in words.
#pragma once

#include <cstdint>

// Formats the message (at most 2047 characters; "Error" for a null or empty
// format) and shows it through the error display.
void qvoErrorReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What shows a report: the type of the error shown (0: Continue only) and
// its text. The start-up layer sets the debug services' display before
// anything can report; until a display is set, a report's text goes to the
// debugger output with a line end.
using qvoErrorDisplay = int32_t (*)(int32_t type, const char* text);
void qvoErrorSetDisplay(qvoErrorDisplay display);
