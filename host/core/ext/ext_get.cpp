// Application code obtains extension tables by name or by folded name hash.
#include <cstdarg>
#include <cstring>

#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/stack/stack_switch.h"

namespace {

// The format attribute makes the compiler check the detail arguments, from the third on, against
// the printf format.
int32_t refuseLookup(int32_t code, const char* detailFormat, ...) __attribute__((format(printf, 2, 3)));
// Records `code` on the EXT device with failure severity and returns 1, so each lookup refusal can
// be written as one return statement.
int32_t refuseLookup(int32_t code, const char* detailFormat, ...) {
  va_list args;
  va_start(args, detailFormat);
  qvoErrorRecordV(QVO_DEVICE_EXT, code, QVO_SEVERITY_FAILURE, detailFormat, args);
  va_end(args);
  return 1;
}

// First use: the zeroed globals block, then init; a failure refuses the
// extension for good.
bool initialise(qvoExtRecord& record) {
  // With globalsSize 0, globals stays null, and qvoEdkGlobalsGet then answers null.
  if (record.globalsSize > 0) {
    record.globals = qvoMallocOS(record.globalsSize, 0);
    if (!record.globals) {
      record.initFailed = 1;
      return false;
    }
    std::memset(record.globals, 0, record.globalsSize);
  }
  // When init answers 1, the globals block is freed and the pointer nulled, so qvoEdkGlobalsGet
  // gives null. initFailed makes every later lookup return 1 before init runs again.
  if (record.init && record.init() == 1) {
    qvoFreeOS(record.globals);
    record.globals = nullptr;
    record.initFailed = 1;
    return false;
  }
  record.initialised = 1;
  return true;
}

int32_t getByHash(const char* name, uint32_t hash, void* out, uint32_t size) {
  // The built-ins are registered on the first lookup that finds the registry empty.
  if (qvoExtRecordCount() == 0) qvoExtRegisterBuiltins();
  // A size of zero with a null target is allowed: the call then only initialises the extension.
  if (size == 0 && out) {
    return refuseLookup(QVO_ERR_PARAM, "size is zero but target is non-null.");
  }
  qvoExtRecord* record = qvoExtFindRecord(hash);
  if (!record) {
    if (name) return refuseLookup(QVO_ERR_NOT_FOUND, "can't find extension: %s", name);
    return refuseLookup(QVO_ERR_NOT_FOUND, "can't find extension: %#x", hash);
  }
  // A refused extension answers 1 without recording a new error.
  if (record->initFailed) return 1;
  if (!record->initialised && !initialise(*record)) return 1;
  // Wrapping is retried on each lookup until it succeeds once. Until then, lookups copy the
  // unwrapped table.
  if (!record->wrapped) record->wrapped = qvoExtWrapTable(record->table, record->tableSize, record->flags) ? 1 : 0;
  // This check comes after initialisation, so an oversized request still initialises. For example,
  // 72 bytes against qvoLibrary's 64-byte table is refused and nothing is copied.
  if (size > record->tableSize) {
    return refuseLookup(QVO_ERR_PARAM, "Requested extension size (%u) for %s is too large, maximum is %d", size,
                        record->name, int(record->tableSize));
  }
  if (out) std::memcpy(out, record->table, size);
  return 0;
}

}  // namespace

int32_t qvoExtGet(const char* name, void* out, uint32_t size) {
  // A null name is recorded with no detail text.
  if (!name) {
    return refuseLookup(QVO_ERR_PARAM, nullptr);
  }
  // The name is hashed with folding, so lookups by name ignore case. qvoExtGetHash uses its hash
  // unchanged.
  return getByHash(name, qvoHashNameFolded(name), out, size);
}

int32_t qvoExtGetHash(uint32_t nameHash, void* out, uint32_t size) { return getByHash(nullptr, nameHash, out, size); }

// Only reports the flag and never initialises.
uint8_t qvoEdkIsInitialised(uint32_t nameHash) {
  const qvoExtRecord* record = qvoExtFindRecord(nameHash);
  return record && record->initialised;
}

void* qvoEdkGlobalsGet(uint32_t nameHash) {
  const qvoExtRecord* record = qvoExtFindRecord(nameHash);
  return record && record->globalsSize > 0 ? record->globals : nullptr;
}

int32_t qvoEdkRegister(const char* name, const void* table, uint32_t size, const uint32_t* flags, qvoExtInitFn init,
                       qvoExtTerminateFn terminate, uint32_t globalsSize) {
  qvoExtRegister(name, table, size, flags, init, terminate, globalsSize);
  return 0;
}

// `size` is in bytes, so a 64-byte table has 8 pointer entries on a 64-bit build. Each entry is
// replaced in place by a thunk. A null flags pointer gives every entry the flag 0.
bool qvoExtWrapTable(void** table, uint32_t size, const uint32_t* flags) {
  const qvoThreadDeviceState* state = qvoDeviceThreadState();
  if (!table || !qvoLoaderApplicationRunning() || (state && state->internalCallDepth != 0)) return false;
  for (uint32_t i = 0; i < size / sizeof(void*); ++i) {
    const uint32_t flag = flags ? flags[i] : 0;
    table[i] = qvoStackMakeThunk(table[i], 8, flag & 0x10, flag & 0x40);
  }
  return true;
}
