// Shared libraries from the platform: the game module and the extension
// libraries. The POSIX stand-in (host/stand_in/posix_libraries) provides
// them.
#pragma once

#include <cstdint>

// Loads the library file at `path` (a path that names its folder, never
// searched for): null when it cannot be loaded, the reason told on the
// debugger output.
void* qvoLibraryOpenFile_platform(const char* path);
void* qvoLibrarySymbol_platform(void* library, const char* name);
int32_t qvoLibraryClose_platform(void* library);  // 0 freed, 1 not
