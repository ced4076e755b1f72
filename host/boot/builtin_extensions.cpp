// The host's own extensions, in the fixed order the Ext subsystem's start
// registers them.
#include <iterator>

#include "host/boot/win32_extensions.h"
#include "host/core/api/file/vfs_extension.h"
#include "host/core/api/thread/thread_ext.h"
#include "host/core/debug/debug.h"
#include "host/core/debug/notice_ext.h"
#include "host/core/ext/ext_library.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/test_ext.h"
#include "host/core/window/window_ext.h"
#include "host/devices/net/socket.h"
#include "host/devices/services/camera/camera.h"
#include "host/devices/services/clipboard/clipboard.h"
#include "host/devices/services/contacts/contacts.h"
#include "host/devices/services/image_picker/image_picker.h"
#include "host/devices/services/os_exec/os_exec.h"
#include "host/devices/services/sensors/sensors.h"
#include "host/devices/sound/sound_record.h"
#include "host/stand_in/dialog/dialog_ext.h"
#include "host/stand_in/win_api/win_api_ext.h"

const qvoExtBuiltin* const qvoExtBuiltins[] = {
    &qvoLibraryExtension,       &qvoCameraExtension,
    &qvoWindowExtension,        &qvoVFSExtension,
    &qvoContactsExtension,      &qvoDebugHeapExtension,
    &qvoClipboardExtension,     &qvoOSExecExtension,
    &qvoHighResTimerExtension,  &qvoOSReadStringExtension,
    &qvoCameraCaptureExtension, &qvoThreadExtension,
    &qvoCompassExtension,       &qvoSocketOptExtension,
    &qvoImagePickerExtension,   &qvoTestExtension,
    &qvoSoundRecordExtension,   &qvoLocationExtension,
    &qvoWin32SurfaceExtension,  &qvoWin32UIProcessMessageExtension,
    &qvoWin32DataDirExtension,
    // Beyond the fixed table: stand-ins of the game's Windows-API and
    // dialog extensions, which no library provides on this host, and the
    // notices that reach the terminal.
    &qvoWinApiExtension,
    &qvoDialogExtension,
    &qvoNoticeExtension,
};
const int qvoExtBuiltinCount = int(std::size(qvoExtBuiltins));
