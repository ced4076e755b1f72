// Subsystems whose devices the host does not have yet: their rows start
// and stop without work. A device takes its pair out of this list when it
// gets its own.
#include "host/core/boot/subsystem_functions.h"

#define QVO_PLACEHOLDER_SUBSYSTEM(Start, Stop) \
  int Start() { return 0; }                    \
  int Stop() { return 0; }

