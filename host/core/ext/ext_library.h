// Shared libraries: the game module and the extension libraries.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_registry.h"

// Loads a library by its path, resolved as a drive path when it is one (a
// bare name is never searched for in the system's library folders).
void* qvoLibraryOpen(const char* path);
void* qvoLibraryGetSymbol(void* library, const char* name);
int32_t qvoLibraryClose(void* library);  // 0 freed, 1 not
// Why the calling thread's last qvoLibraryOpen failed: the dynamic
// loader's text or the file check's reason; "" after a success, and for a
// bare name that names no file.
const char* qvoLibraryError();

// The built-in extension qvoLibrary (under a second name too).
extern const qvoExtBuiltin qvoLibraryExtension;
