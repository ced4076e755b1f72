// The window records of the SDL stand-in, shared by its files. All of it is
// touched on the OS thread only.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "host/core/window/window_messages.h"

struct _XDisplay;

struct qvoNativeWindow {
  uint32_t serial;  // names the window in queued messages; never reused
  qvoWindowProc procedure;
  qvoNativeWindow* parent;
  SDL_Window* sdl;      // top-level windows
  uint32_t sdlId;       // SDL's id of `sdl`
  unsigned long xid;    // the X11 window: SDL's for a top-level one, our own for a child; 0 without X11
  uint32_t style;
  // A child's bounds in its parent's client area; a detached top-level
  // window's last position and client size.
  int32_t x, y, width, height;
  bool visible;
  bool enabled;
};

qvoNativeWindow* qvoSdlWindowFromSerial(uint32_t serial);
// Any thread: the serial of a live window; false for a window that is gone.
bool qvoSdlSerialOf(const qvoNativeWindow* window, uint32_t* serial);
qvoNativeWindow* qvoSdlWindowFromSdlId(uint32_t sdlWindowId);
// The first top-level window made (the main window): a request to quit the
// program closes it.
qvoNativeWindow* qvoSdlFirstTopLevel();
bool qvoSdlClientSize(qvoNativeWindow* window, int32_t* width, int32_t* height);

// The video part of SDL is up and its display not lost (windows can be
// made).
bool qvoSdlVideoUp();
// The X11 connection of SDL's windows, or null when SDL does not run on X11.
_XDisplay* qvoSdlXDisplay();

// At the window system's start and stop.
void qvoSdlWindowsStart();
void qvoSdlWindowsStop();
// The display is lost: every window keeps its record (a top-level one its
// last position and size) and nothing more is asked of the window system
// for it; each later operation works on the record alone.
void qvoSdlWindowsDetach();
