// The EGL and OpenGL ES library the host loads at run time, and the table
// of its entry points that every EGL and GL slot of the API record calls
// through. Nothing is loaded until the first GL call (or the first
// eglGetDisplay) binds; a binding loads both libraries and fills every
// entry at once.
#pragma once

#include <cstdint>

// The GL subsystem runs: the API record's EGL and GL slots reach the
// library. Without it every one of them answers 0.
bool qvoGLIsAvailable();

// ---- flavour and library paths -----------------------------------------------------------------
// SysGlesVersion 2 (the default) is OpenGL ES 2.0, anything else ES 1.x.
enum qvoGLFlavour : int32_t {
  QVO_GL_FLAVOUR_ES1 = 4,
  QVO_GL_FLAVOUR_ES2 = 9,
};
int32_t qvoGLGetFlavour();

// Where a flavour's libraries are looked for first: this folder next to the
// host executable. Without it the system's libraries are loaded by name.
const char* qvoGLLibraryFolderName(int32_t flavour);

// The default path of library 0 (the GL library of the flavour), 1 (EGL)
// or 2 (the other GL library; loaded, never searched); any other index
// gives the folder alone ("" when the system's libraries are used). The
// text is a shared buffer that the next call overwrites.
const char* qvoGLGetLibraryPath(int index);
// The same for a flavour given, into out (QVO_GL_LIBRARY_PATH_SIZE bytes,
// gl_library_internal.h): no setting is read.
void qvoGLDefaultLibraryPath(int32_t flavour, int index, char* out);

// ---- the entry table --------------------------------------------------------------------------
enum qvoGLEntryIndex : int {
#define QVO_GL_ENTRY(name, offer, kind, result, parameters, arguments) QVO_GL_ENTRY_##name,
#include "host/devices/gl/gl_entries.inc"
#undef QVO_GL_ENTRY
  QVO_GL_ENTRY_COUNT
};

// Availability mask of an entry: bit 3 offers it under ES 2, a low
// three-bit value of 1-4 under ES 1.x.
enum qvoGLOffer : uint8_t {
  QVO_GL_OFFER_ES1 = 0x1,
  QVO_GL_OFFER_ES2 = 0x8,
  QVO_GL_OFFER_BOTH = 0x9,
};
bool qvoGLIsEntryAvailable(uint8_t mask);  // under the configured version

// Each entry: null (not bound yet, or not found), the library's function,
// or qvoReturnZero for an entry the configured version does not offer.
extern void* g_qvoGLEntryTable[];

// ---- binding ----------------------------------------------------------------------------------
// The plain name in library 0, then in library 1; null with a report when
// neither has it.
void* qvoGLFindEntryPoint(void* library0, void* library1, const char* name);
// Loads the libraries afresh (settings SimulGles1Lib1-3 of section qvo
// replace the three paths) and fills every entry. 0, or 1 when library 0
// or 1 cannot be loaded (reported on the first binding only).
int qvoGLBindLibraries();
// qvoGLBindLibraries with the caller's error recording suspended.
int qvoGLBind();
int32_t qvoGLBindCount();

// The GL device's release: the bind count and the in-use marker back to 0.
// The libraries stay loaded until the next binding replaces them.
void qvoGLReleaseBinding();
