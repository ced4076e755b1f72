// Formatted input of the host's own small C library (host/core/util): the
// one part of it that allocates, from the loader heap, so it sits above
// memory/ while the rest of the library sits below.
#pragma once

#include <cstdarg>

// sscanf; returns the number of assigned conversions, never -1.
// Integer targets are int32_t ("h": short, "ll"/"L"/"q": 64-bit; "l" is
// 32-bit too); "%p" stores a void*. "S", "C" and "l" strings are char16_t
// decoded from UTF-8. "a" stores a block from the loader heap through a
// char** (char16_t** with "l"); free it with qvoLoaderFree.
int qvoStrScan(const char* text, const char* format, ...);
int qvoStrScanV(const char* text, const char* format, va_list args);
