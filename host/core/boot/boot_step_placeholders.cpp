// Boot and shutdown steps whose owners the host does not have yet: each
// succeeds without work. An owner takes its step out of this list when it
// gets its own.
#include "host/core/boot/boot_steps.h"

int qvoDebugLoadSettings() { return 0; }
int qvoSplashStart() { return 0; }
int qvoSurfaceClear() { return 0; }
int qvoSplashRunAll() { return 0; }
int qvoSplashAdvanceIfDone() { return 0; }
