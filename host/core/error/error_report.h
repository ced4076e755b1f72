// The host's one way of telling the user about a failure in words.
#pragma once

#include <cstdint>

// Formats the message (at most 2047 characters; "Error" for a null or empty
// format) and shows it through the error display.
void qvoErrorReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What shows a report: the type of the error shown (0: Continue only) and
// its text. The start-up layer (host/boot) binds it when the program is
// linked, so it is there before anything can report.
using qvoErrorDisplay = int32_t (*)(int32_t type, const char* text);
extern const qvoErrorDisplay qvoErrorDisplayHook;
