// The host's subsystems: each row names its owner's start and stop.
#include "host/boot/subsystem_start.h"
#include "host/core/api/memory/memory_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/debug/debug.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/surface/surface.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/timers/timers.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/input/accelerometer.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/input/pointer.h"
#include "host/devices/media/media.h"
#include "host/devices/net/socket.h"
#include "host/devices/services/compression/compression.h"
#include "host/devices/services/crypto/crypto.h"
#include "host/devices/services/vibra/vibra.h"
#include "host/devices/sound/sound.h"

namespace {
// Returns 0, so a row using it always starts and its bit is set. Surface uses it for start; Error
// and SecureStorage use it for both start and stop. Because it never fails, the failureStopsBoot
// flag of these rows never decides anything. A row's place in the stop order is still set by
// qvoSubsystemStopOrder, not by whether its functions do any work.
int nothing() { return 0; }  // rows whose start or stop has no work
}  // namespace

// In start order. Rows 1-12 stop the boot when their start fails; rows
// 13-23 leave their bit clear and let the boot go on.
const qvoSubsystemRow qvoSubsystemRows[QVO_SUBSYSTEM_ROW_COUNT] = {
    {"Callbacks", QVO_SUBSYSTEM_CALLBACKS, qvoCallbacksInit, qvoCallbacksTerminate, true},
    {"File", QVO_SUBSYSTEM_FILE, qvoFileInit, qvoFileTerminate, true},
    {"Debug", QVO_SUBSYSTEM_DEBUG, qvoDebugInit, qvoDebugTerminate, true},
    {"Fibre", QVO_SUBSYSTEM_FIBRE, qvoFibreInit, qvoFibreTerminate, true},
    {"ThreadCore", QVO_SUBSYSTEM_THREAD_CORE, qvoThreadCoreInit, qvoThreadCoreTerminate, true},
    {"Surface", QVO_SUBSYSTEM_SURFACE, nothing, qvoSurfaceTerminate, true},
    {"Ext", QVO_SUBSYSTEM_EXT, qvoExtRegisterBuiltins, qvoExtTerminateAll, true},
    {"Config", QVO_SUBSYSTEM_CONFIG, qvoConfigInit, qvoConfigTerminate, true},
    {"Crypto", QVO_SUBSYSTEM_CRYPTO, qvoCryptoInit, qvoCryptoTerminate, true},
    {"Error", QVO_SUBSYSTEM_ERROR, nothing, nothing, true},
    {"Memory", QVO_SUBSYSTEM_MEMORY, qvoMemoryInit, qvoMemoryTerminate, true},
    {"Timer", QVO_SUBSYSTEM_TIMER, qvoTimerInit, qvoTimerTerminate, true},
    {"Socket", QVO_SUBSYSTEM_SOCKET, qvoSocketInit, qvoSocketTerminate, false},
    {"SecureStorage", QVO_SUBSYSTEM_SECURE_STORAGE, nothing, nothing, false},
    {"Vibra", QVO_SUBSYSTEM_VIBRA, qvoVibraInit, qvoVibraTerminate, false},
    {"Keyboard", QVO_SUBSYSTEM_KEYBOARD, qvoKeyboardInit, qvoKeyboardTerminate, false},
    {"Pointer", QVO_SUBSYSTEM_POINTER, qvoPointerInit, qvoPointerTerminate, false},
    {"Accelerometer", QVO_SUBSYSTEM_ACCELEROMETER, qvoAccelerometerInit, qvoAccelerometerTerminate, false},
    {"Sound", QVO_SUBSYSTEM_SOUND, qvoSoundInit, qvoSoundTerminate, false},
    {"Audio", QVO_SUBSYSTEM_AUDIO, qvoAudioInit, qvoAudioTerminate, false},
    {"Video", QVO_SUBSYSTEM_VIDEO, qvoVideoInit, qvoVideoTerminate, false},
    {"GL", QVO_SUBSYSTEM_GL, qvoGLInit, qvoGLTerminate, false},
    {"Compression", QVO_SUBSYSTEM_COMPRESSION, qvoCompressionInit, qvoCompressionTerminate, false},
};

// The shutdown's own order; it is not the reverse of the start order.
const uint32_t qvoSubsystemStopOrder[QVO_SUBSYSTEM_ROW_COUNT] = {
    QVO_SUBSYSTEM_VIDEO,          QVO_SUBSYSTEM_AUDIO,       QVO_SUBSYSTEM_SOUND,  QVO_SUBSYSTEM_POINTER,
    QVO_SUBSYSTEM_ACCELEROMETER,  QVO_SUBSYSTEM_GL,          QVO_SUBSYSTEM_VIBRA,  QVO_SUBSYSTEM_TIMER,
    QVO_SUBSYSTEM_SECURE_STORAGE, QVO_SUBSYSTEM_SOCKET,      QVO_SUBSYSTEM_CONFIG, QVO_SUBSYSTEM_ERROR,
    QVO_SUBSYSTEM_MEMORY,         QVO_SUBSYSTEM_CRYPTO,      QVO_SUBSYSTEM_EXT,    QVO_SUBSYSTEM_SURFACE,
    QVO_SUBSYSTEM_KEYBOARD,       QVO_SUBSYSTEM_DEBUG,       QVO_SUBSYSTEM_FILE,   QVO_SUBSYSTEM_COMPRESSION,
    QVO_SUBSYSTEM_CALLBACKS,      QVO_SUBSYSTEM_THREAD_CORE, QVO_SUBSYSTEM_FIBRE,
};
