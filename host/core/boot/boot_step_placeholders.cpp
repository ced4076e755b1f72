// Boot and shutdown steps whose owners the host does not have yet: each
// succeeds without work. An owner takes its step out of this list when it
// gets its own.
#include "host/core/boot/boot_steps.h"

