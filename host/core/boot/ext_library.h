// Shared libraries: the game module and the extension libraries.
#pragma once

#include <cstdint>

// Loads a library by its path, resolved as a drive path when it is one (a
// bare name is never searched for in the system's library folders).
void* qvoLibraryOpen(const char* path);
void* qvoLibraryGetSymbol(void* library, const char* name);
int32_t qvoLibraryClose(void* library);  // 0 freed, 1 not
const char* qvoLibraryError();           // this host keeps no library error text

// Registers the qvoLibrary table under its two names.
void qvoLibraryExtRegister();
// Register Win32Surface and Win32DataDirChange.
void qvoWin32SurfaceExtRegister();
void qvoWin32DataDirExtRegister();
