/*
 * Keeps up to 64 extension records in one registry, which lives in the state block
 * QVO_STATE_BLOCK_EXT_REGISTRY. Registration copies each table and its flag words onto the loader
 * heap and adds an error slot under the name hash. Lookups scan the records in order and take the
 * first one whose folded hash matches. Termination runs the used extensions' terminate functions,
 * frees the globals, drops the extensions' error slots and releases the state block.
 */
#include "host/core/ext/ext_registry.h"

#include <cstring>

#include "host/core/ext/ext_library.h"
#include "host/core/memory/memory.h"
#include "host/core/system/state_blocks.h"

namespace {

struct qvoExtRegistry {
  int count;
  qvoExtRecord records[QVO_EXT_MAX_RECORDS];
};

qvoExtRegistry g_registry;

void* loaderCopy(const void* source, uint32_t size) {
  void* copy = qvoLoaderAlloc(size);
  if (copy && size) std::memcpy(copy, source, size);
  return copy;
}

}  // namespace

void qvoExtRegister(const char* name, const void* table, uint32_t size, const uint32_t* flags, qvoExtInitFn init,
                    qvoExtTerminateFn terminate, uint32_t globalsSize) {
  qvoStateBlockInit(QVO_STATE_BLOCK_EXT_REGISTRY, &g_registry, sizeof g_registry);
  // A null name, or a registration once 64 records exist, is dropped without any error.
  if (!name || g_registry.count >= QVO_EXT_MAX_RECORDS) return;
  // A fresh registry starts the extensions' error slots afresh.
  if (g_registry.count == 0) qvoErrorDropExtensions();
  qvoExtRecord& record = g_registry.records[g_registry.count];
  std::memset(&record, 0, sizeof record);
  record.nameHash = qvoHashNameFolded(name);
  record.name = name;
  record.init = init;
  record.terminate = terminate;
  record.table = table ? static_cast<void**>(loaderCopy(table, size)) : nullptr;
  // One flag word per function; a function entry is pointer-sized.
  const uint32_t flagBytes = size / sizeof(void*) * sizeof(uint32_t);
  record.flags = flags ? static_cast<uint32_t*>(loaderCopy(flags, flagBytes)) : nullptr;
  record.tableSize = size;
  record.globalsSize = globalsSize;
  // Each record gets its own error slot, so an alias has one separate from its main name.
  qvoErrorAddExtension(int32_t(record.nameHash));
  ++g_registry.count;
}

void qvoExtRegisterBuiltin(const qvoExtBuiltin& e) {
  qvoExtRegister(e.name, e.table, e.tableSize, e.flags, e.init, e.terminate, e.globalsSize);
  // The alias record gets its own table copy, error slot and initialisation state, separate from
  // the main name's record.
  if (e.alias) qvoExtRegister(e.alias, e.table, e.tableSize, e.flags, e.init, e.terminate, e.globalsSize);
}

int qvoExtRegisterBuiltins() {
  qvoLoaderHeapInit();
  qvoStateBlockInit(QVO_STATE_BLOCK_EXT_REGISTRY, &g_registry, sizeof g_registry);
  // Once any record exists, a second start registers nothing.
  if (g_registry.count > 0) return 0;
  for (int i = 0; i < qvoExtBuiltinCount; ++i) qvoExtRegisterBuiltin(*qvoExtBuiltins[i]);
  return 0;
}

// Extensions that were used and can be terminated give up their library;
// the others' libraries stay loaded until the process ends. Every globals
// block is freed.
int qvoExtTerminateAll() {
  for (int i = 0; i < g_registry.count; ++i) {
    qvoExtRecord& record = g_registry.records[i];
    if (record.initialised && record.terminate) {
      record.terminate();
      if (record.library) qvoLibraryClose(record.library);
    }
    if (record.globals) qvoFreeOS(record.globals);
  }
  qvoErrorDropExtensions();
  qvoStateBlockRelease(QVO_STATE_BLOCK_EXT_REGISTRY, &g_registry, sizeof g_registry);
  return 0;
}

qvoExtRecord* qvoExtFindRecord(uint32_t nameHash) {
  for (int i = 0; i < g_registry.count; ++i)
    if (g_registry.records[i].nameHash == nameHash) return &g_registry.records[i];
  return nullptr;
}

int qvoExtRecordCount() { return g_registry.count; }

qvoExtRecord* qvoExtLastRecord() { return g_registry.count > 0 ? &g_registry.records[g_registry.count - 1] : nullptr; }
