// Shared libraries and folders for the GL binding, from the platform.
#pragma once

// A path with a '/' is loaded from there; a bare name is looked for where
// the system keeps its libraries. Null when it cannot be loaded.
void* qvoGLLibraryOpen_platform(const char* path);
void* qvoGLLibrarySymbol_platform(void* library, const char* name);
void qvoGLLibraryClose_platform(void* library);
// Why the last open or symbol look-up failed ("" when unknown).
const char* qvoGLLibraryError_platform();
bool qvoGLFolderExists_platform(const char* path);
