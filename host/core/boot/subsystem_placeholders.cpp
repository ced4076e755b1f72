// Subsystems whose devices the host does not have yet: their rows start
// and stop without work. A device takes its pair out of this list when it
// gets its own.
#include "host/core/boot/subsystem_functions.h"

#define QVO_PLACEHOLDER_SUBSYSTEM(Start, Stop) \
  int Start() { return 0; }                    \
  int Stop() { return 0; }

QVO_PLACEHOLDER_SUBSYSTEM(qvoDebugInit, qvoDebugTerminate)
QVO_PLACEHOLDER_SUBSYSTEM(qvoVibraInit, qvoVibraTerminate)
QVO_PLACEHOLDER_SUBSYSTEM(qvoKeyboardInit, qvoKeyboardTerminate)
QVO_PLACEHOLDER_SUBSYSTEM(qvoPointerInit, qvoPointerTerminate)
QVO_PLACEHOLDER_SUBSYSTEM(qvoAccelerometerInit, qvoAccelerometerTerminate)
QVO_PLACEHOLDER_SUBSYSTEM(qvoAudioInit, qvoAudioTerminate)
QVO_PLACEHOLDER_SUBSYSTEM(qvoVideoInit, qvoVideoTerminate)
QVO_PLACEHOLDER_SUBSYSTEM(qvoGLInit, qvoGLTerminate)

int qvoSurfaceTerminate() { return 0; }
