// Shared libraries: the game module and the extension libraries.
#pragma once

#include <cstdint>

#include "host/core/ext/ext_registry.h"

// Loads a library by its path, resolved as a drive path when it is one (a
// bare name is never searched for in the system's library folders).
void* qvoLibraryOpen(const char* path);
void* qvoLibraryGetSymbol(void* library, const char* name);
int32_t qvoLibraryClose(void* library);  // 0 freed, 1 not
const char* qvoLibraryError();           // this host keeps no library error text

// The built-in extension qvoLibrary (under a second name too).
extern const qvoExtBuiltin qvoLibraryExtension;
