// Shared libraries from the platform: the game module, the extension
// libraries and the system's libraries the host loads by name (FFmpeg's).
// The POSIX stand-in (host/stand_in/posix_libraries) provides them.
#pragma once

#include <cstdint>

// Loads the library file at `path` (a path that names its folder, never
// searched for): null when it cannot be loaded, the reason told on the
// debugger output.
void* qvoLibraryOpenFile_platform(const char* path);
// Loads a library of the system by its file name, searched for in the
// system's library folders as the dynamic loader searches: null when it
// cannot be loaded, the reason told on the debugger output.
void* qvoLibraryOpenSystem_platform(const char* name);
// Why the calling thread's last load failed: the dynamic loader's text,
// or the file check's reason after the path.
const char* qvoLibraryLoadError_platform();
void* qvoLibrarySymbol_platform(void* library, const char* name);
int32_t qvoLibraryClose_platform(void* library);  // 0 freed, 1 not
