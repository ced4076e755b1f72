// No GL library is bound yet: every EGL and GL slot answers 0.
#include "host/devices/gl/gl_library.h"

bool qvoGLIsAvailable() { return false; }
