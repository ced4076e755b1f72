// The host's one way of telling the user about a failure in words.
#pragma once

// Formats the message (at most 2047 characters; "Error" for a null or empty
// format) and shows it through the error display.
void qvoErrorReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
