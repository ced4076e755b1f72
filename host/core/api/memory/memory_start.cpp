// The Memory subsystem's start and stop: the application heaps as the
// settings MemSize, "MemSize%d", "MemFlags%d" and MemNoMsgOnFail give them,
// and the memory check.
#include <cstdint>
#include <cstring>

#include "host/core/api/memory/memory_api.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/memory/memory_internal.h"
#include "host/core/text/scan.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr int32_t kDefaultHeap0Size = 0x300000;
constexpr int32_t kDefaultHeap7Size = 51200;
constexpr size_t kMemoryCheckBytes = 70000;

struct FlagName {
  const char* name;
  uint32_t bit;
};
constexpr FlagName kFlagNames[] = {
    {"NO_MSG_ON_FAIL", QVO_HEAP_NO_MSG_ON_FAIL},
    {"USE_STACK_ALLOCATOR", QVO_HEAP_USE_STACK_ALLOCATOR},
    {"INACTIVE", QVO_HEAP_INACTIVE},
    {"OS_DIRECT", QVO_HEAP_OS_DIRECT},
};

void trimTrailingSpacesAndTabs(char* text) {
  size_t length = qvoStrLen(text);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) text[--length] = '\0';
}

// "NAME | NAME, NAME": each name sets its bit; unknown names are reported
// and skipped.
uint32_t parseFlags(const char* text, const char* settingName) {
  uint32_t flags = 0;
  const char* at = text;
  for (;;) {
    char name[128] = "";
    char separator[8] = "";
    int used = 0;
    const int got = qvoStrScan(at, " %127[^,|] %7[,|] %n", name, separator, &used);
    if (got < 1) break;
    trimTrailingSpacesAndTabs(name);
    bool known = false;
    for (const FlagName& flag : kFlagNames) {
      if (qvoStrICompare(name, flag.name) == 0) {
        flags |= flag.bit;
        known = true;
      }
    }
    if (!known) qvoErrorReport("Invalid flag %s in %s setting", name, settingName);
    if (got < 2 || used <= 0) break;
    at += used;
  }
  return flags;
}

int32_t roundUpTo4(int32_t value) {
  const int64_t rounded = (static_cast<int64_t>(value) + 3) & ~int64_t{3};
  return rounded > INT32_MAX ? INT32_MAX & ~3 : static_cast<int32_t>(rounded);
}

int32_t configuredSize(int id) {
  char name[16];
  qvoStrFormat(name, sizeof name, "MemSize%d", id);
  int32_t size = 0;
  if (qvoConfigGetIntEither("qvo", "CORE", name, &size) != 0) {
    size = 0;
    if (id != 0 || qvoConfigGetIntEither("qvo", "CORE", "MemSize", &size) != 0) size = 0;
  }
  size = roundUpTo4(size);
  if (size <= 0) {
    if (id == 0) return kDefaultHeap0Size;
    if (id == QVO_HEAP_COUNT - 1) return kDefaultHeap7Size;
    return 0;
  }
  return size;
}

uint32_t configuredFlags(int id) {
  char name[16];
  qvoStrFormat(name, sizeof name, "MemFlags%d", id);
  char text[QVO_CONFIG_VALUE_SIZE] = "";
  if (qvoConfigGetStringEither("qvo", "CORE", name, text) != 0) return 0;
  return parseFlags(text, name);
}

}  // namespace

int qvoMemoryInit() {
  qvoMemoryStateOpen();
  qvoMemoryBlock& memory = qvoMemoryState();
  for (int id = 0; id < QVO_HEAP_COUNT; ++id) qvoHeapRelease(id);  // left over from an unstopped run
  std::memset(static_cast<void*>(memory.heaps), 0, sizeof memory.heaps);
  memory.totalHeapBytes = 0;

  int32_t sizes[QVO_HEAP_COUNT];
  uint32_t flags[QVO_HEAP_COUNT];
  {
    // The lookups are the host's own: a missing setting is no error of the game's.
    qvoErrorSuspendScope internal;
    memory.noMsgOnFail = qvoSettingGetBoolDefault("MemNoMsgOnFail", false);
    for (int id = 0; id < QVO_HEAP_COUNT; ++id) {
      sizes[id] = configuredSize(id);
      flags[id] = configuredFlags(id);
      if (memory.noMsgOnFail) flags[id] |= QVO_HEAP_NO_MSG_ON_FAIL;
    }
  }
  for (int id = 0; id < QVO_HEAP_COUNT; ++id) {
    qvoHeapDesc& h = memory.heaps[id];
    h.size = sizes[id];
    h.flags = flags[id];
    if (h.size > 0 && !(h.flags & QVO_HEAP_INACTIVE)) {
      // Not reported here: the loader tells the user from the flag.
      if (qvoHeapMake(id, false) != 0) {
        qvoMemoryRaiseOutOfMemory();
        return 1;
      }
    }
  }

  void* check = qvoMallocOS(kMemoryCheckBytes, 0);
  if (!check) return 1;  // the flag is raised
  qvoFreeOS(check);

  qvoMemoryThreadInit();
  return 0;
}

int qvoMemoryTerminate() {
  qvoMemoryBlock& memory = qvoMemoryState();
  for (int id = 0; id < QVO_HEAP_COUNT; ++id) {
    qvoHeapDesc& h = memory.heaps[id];
    if (!h.bucket && !h.stack) {
      qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_INVALID_STATE, QVO_SEVERITY_CALLER, "heap %d not initialised",
                     id);
    }
    qvoHeapRelease(id);  // OS_DIRECT heaps give back what the game left too
  }
  qvoMemoryThreadTerminate();
  return 0;
}
