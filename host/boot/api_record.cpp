#include "host/boot/api_record.h"

#include <iterator>

#include "host/boot/api_functions.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/devices/gl/gl_library.h"

namespace {

// The address of a host function, or of qvoReturnZero for a slot whose
// owner does not offer it (those names are constants, not functions).
template <typename Function>
void* functionAddress(Function* function) {
  return reinterpret_cast<void*>(function);
}
inline void* functionAddress(void* address) { return address; }

// A system-layer function whose device the host does not have yet answers
// as a device that is not running: its UNAVAIL error, and 0.
template <int32_t Device>
uintptr_t unavailable() {
  qvoErrorRecord(Device, QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
  return 0;
}

constexpr bool startsWith(const char* text, const char* prefix) {
  while (*prefix)
    if (*text++ != *prefix++) return false;
  return true;
}

// The device of a system-layer name; EGL and GL names answer 0 plainly.
constexpr void* unavailableFunction(const char* name) {
  struct Prefix {
    const char* text;
    uintptr_t (*function)();
  };
  constexpr Prefix kPrefixes[] = {
      {"qvoAccelerometer", unavailable<QVO_DEVICE_ACCELEROMETER>},
      {"qvoAudio", unavailable<QVO_DEVICE_AUDIO>},
      {"qvoDebug", unavailable<QVO_DEVICE_DEBUG>},
      {"qvoDevice", unavailable<QVO_DEVICE_DEVICE>},
      {"qvoEdk", unavailable<QVO_DEVICE_EXT>},
      {"qvoGL", unavailable<QVO_DEVICE_GL>},
      {"qvoInet", unavailable<QVO_DEVICE_SOCKET>},
      {"qvoKeyboard", unavailable<QVO_DEVICE_KEYBOARD>},
      {"qvoPointer", unavailable<QVO_DEVICE_POINTER>},
      {"qvoSocket", unavailable<QVO_DEVICE_SOCKET>},
      {"qvoSound", unavailable<QVO_DEVICE_SOUND>},
      {"qvoSurface", unavailable<QVO_DEVICE_SURFACE>},
      {"qvoTimer", unavailable<QVO_DEVICE_TIMER>},
      {"qvoVibra", unavailable<QVO_DEVICE_VIBRA>},
      {"qvoVideo", unavailable<QVO_DEVICE_VIDEO>},
  };
  for (const Prefix& prefix : kPrefixes)
    if (startsWith(name, prefix.text)) return reinterpret_cast<void*>(prefix.function);
  return reinterpret_cast<void*>(&qvoReturnZero);
}

namespace unbuilt {
#define QVO_API_UNBUILT(name) void* const name = reinterpret_cast<void*>(&qvoReturnZero);
#include "host/boot/api_not_offered.inc"
#undef QVO_API_UNBUILT
#define QVO_API_UNBUILT(name) void* const name = unavailableFunction(#name);
#include "host/boot/api_unbuilt.inc"
#undef QVO_API_UNBUILT

// Made here, where the names above are found beside the host's functions,
// so that no directive lets them out to the rest of the file.
void* const kHostFunctions[] = {
#define QVO_API_SLOT(index, name, flags) functionAddress(name),
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};
}  // namespace unbuilt

using unbuilt::kHostFunctions;

constexpr uint32_t hashOf(const char* text) {
  uint32_t h = 5381;
  while (*text) h = h * 33u + static_cast<unsigned char>(*text++);
  return h;
}

constexpr uint32_t kSlotHashes[] = {
#define QVO_API_SLOT(index, name, flags) hashOf(#name),
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};

constexpr uint8_t kSlotFlags[] = {
#define QVO_API_SLOT(index, name, flags) flags,
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};

static_assert(std::size(kSlotHashes) == QVO_API_SLOT_COUNT);
static_assert(std::size(kSlotFlags) == QVO_API_SLOT_COUNT);

qvoApiRecord g_loaderRecord;

}  // namespace

int qvoApiTableBuild(qvoApiRecord* record) {
  auto** functions = static_cast<void**>(qvoLoaderAlloc(sizeof(void*) * QVO_API_SLOT_COUNT));
  if (!functions) return 1;
  const bool glAvailable = qvoGLIsAvailable();
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot) {
    const bool glSlot = (kSlotFlags[slot] & QVO_API_FLAG_GL) != 0;
    functions[slot] = glSlot && !glAvailable ? reinterpret_cast<void*>(&qvoReturnZero) : kHostFunctions[slot];
  }
  record->count = QVO_API_SLOT_COUNT;
  record->names = nullptr;
  record->hashes = kSlotHashes;
  record->functions = functions;
  record->flags = kSlotFlags;
  record->hostFunctions = functions;
  return 0;
}

int qvoApiRecordBuildInto(qvoApiRecord* record) {
  if (qvoApiTableBuild(record) != 0) return 1;
  if (!qvoStackThunksNeeded()) return 0;
  auto** own = static_cast<void**>(qvoLoaderAlloc(sizeof(void*) * QVO_API_SLOT_COUNT));
  if (!own) return 1;
  auto** functions = const_cast<void**>(record->functions);
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot) {
    own[slot] = functions[slot];
    functions[slot] = qvoStackMakeThunk(own[slot], 8, kSlotFlags[slot] & QVO_API_FLAG_CARRIED,
                                        kSlotFlags[slot] & QVO_API_FLAG_NO_LOCK);
  }
  record->hostFunctions = own;
  return 0;
}

void qvoApiRecordFreeTables(qvoApiRecord* record) {
  if (record->hostFunctions != record->functions) qvoLoaderFree(const_cast<void**>(record->hostFunctions));
  qvoLoaderFree(const_cast<void**>(record->functions));
  record->count = 0;
  record->names = nullptr;
  record->hashes = nullptr;
  record->functions = nullptr;
  record->flags = nullptr;
}

qvoApiRecord* qvoLoaderApiRecord() { return &g_loaderRecord; }

int qvoApiRecordBuild() { return qvoApiRecordBuildInto(&g_loaderRecord); }
int qvoApiRecordFree() {
  qvoApiRecordFreeTables(&g_loaderRecord);
  return 0;
}
