/*
 * Keeps a fixed array of extension records, filled in registration order and searched linearly by
 * folded name hash. Registration copies the function table and flag words into loader memory, so
 * callers need not keep their tables alive; the name pointer is stored as given. The state block
 * is initialised on each registration, before the count is read.
 */
#include "host/core/boot/ext_registry.h"

#include <cstring>

#include "host/core/boot/state_blocks.h"
#include "host/core/memory/memory.h"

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

void qvoExtRegister(const char* name, const void* table, uint32_t size, const uint32_t* flags,
                    qvoExtInitFn init, qvoExtTerminateFn terminate, uint32_t globalsSize) {
  qvoStateBlockInit(QVO_STATE_BLOCK_EXT_REGISTRY, &g_registry, sizeof g_registry);
  // A null name or a full array drops the registration without any report.
  if (!name || g_registry.count >= QVO_EXT_MAX_RECORDS) return;
  qvoExtRecord& record = g_registry.records[g_registry.count];
  std::memset(&record, 0, sizeof record);
  record.nameHash = qvoHashNameFolded(name);
  record.name = name;
  record.init = init;
  record.terminate = terminate;
  record.table = table ? static_cast<void**>(loaderCopy(table, size)) : nullptr;
  // One flag word per function; a function entry is pointer-sized.
  const uint32_t flagBytes = size / sizeof(void*) * sizeof(uint32_t);
  // For a 19-entry table of 152 bytes on a 64-bit build this copies 19 flag words, 76 bytes.
  record.flags = flags ? static_cast<uint32_t*>(loaderCopy(flags, flagBytes)) : nullptr;
  record.tableSize = size;
  record.globalsSize = globalsSize;
  ++g_registry.count;
}

qvoExtRecord* qvoExtFindRecord(uint32_t nameHash) {
  // The first record with the hash wins, so a later record with the same folded name is never
  // found.
  for (int i = 0; i < g_registry.count; ++i)
    if (g_registry.records[i].nameHash == nameHash) return &g_registry.records[i];
  return nullptr;
}

int qvoExtRecordCount() { return g_registry.count; }
