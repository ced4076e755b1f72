// What tests reach of the GL library beyond its face: the call in progress, the
// private stack, the entries' version masks, the loaded paths and a binding
// from scratch.
#pragma once

#include "host/devices/gl/gl_call.h"
#include "host/devices/gl/gl_library.h"

// Whether a GL call is running on the private stack now.
bool qvoGLCallInProgress();
// The top of the private stack.
const unsigned char* qvoGLStackBase();

// The versions an entry is offered under.
uint8_t qvoGLEntryMask(int entry);
// The release, and the libraries closed and every entry emptied: the next
// GL call binds from scratch.
void qvoGLUnbind();
// A path the libraries were loaded from by the last binding ("" when not
// loaded).
const char* qvoGLLoadedPath(int index);
