/*
 * Builds the API record the host hands to the game and extensions: per-slot name hashes and flag
 * bytes fixed at compile time from the slot list, plus an allocated table of function addresses.
 * GL slots answer zero when GL is unavailable. When stack thunks are needed, each function is
 * wrapped while a second table keeps the host's own addresses. Freeing releases one or both
 * tables, depending on whether they differ.
 */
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
// Names that are not offered are void* constants, so this overload takes them as they are.
inline void* functionAddress(void* address) { return address; }

namespace not_offered {
#define QVO_API_NOT_OFFERED(name) void* const name = reinterpret_cast<void*>(&qvoReturnZero);
#include "host/boot/api_not_offered.inc"
#undef QVO_API_NOT_OFFERED

// Made here, where the names above are found beside the host's functions,
// so that no directive lets them out to the rest of the file.
void* const kHostFunctions[] = {
#define QVO_API_SLOT(index, name, flags) functionAddress(name),
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};
}  // namespace not_offered

using not_offered::kHostFunctions;

// Starts at 5381, then multiplies by 33 before adding each byte: "a" gives 5381*33+97 = 177670.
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

// Each slot table must have exactly one entry per slot.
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
  // Without thunks, both pointers name the same allocation, which the free step relies on.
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
    // The slot now holds the thunk, which gets that slot's carried and no-lock flags, and own
    // keeps the function it wraps.
    functions[slot] = qvoStackMakeThunk(own[slot], 8, kSlotFlags[slot] & QVO_API_FLAG_CARRIED,
                                        kSlotFlags[slot] & QVO_API_FLAG_NO_LOCK);
  }
  record->hostFunctions = own;
  return 0;
}

void qvoApiRecordFreeTables(qvoApiRecord* record) {
  // Only a distinct host table is freed separately, so a shared one is not freed twice.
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
