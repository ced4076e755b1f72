// The extension registry: named function tables that application code
// obtains from the host by name or by the folded hash of the name.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/error/error.h"

constexpr int QVO_EXT_MAX_RECORDS = 64;

struct qvoExtRecord {
  uint32_t nameHash;  // djb2 of the name, A-Z folded
  uint8_t initialised;
  uint8_t initFailed;  // refused for good once set
  const char* name;    // not copied: registrants pass texts that live for ever
  qvoExtInitFn init;
  qvoExtTerminateFn terminate;
  void** table;        // loader-heap copy of the registered table
  uint32_t* flags;     // loader-heap copy of the flag words, or null
  uint32_t tableSize;  // bytes
  uint8_t wrapped;
  void* globals;
  uint32_t globalsSize;
  void* library;  // the shared library it came from, null for the host's own
};

// A built-in extension: one of the host's own tables, with what the
// registry needs of it. One constant record per extension, beside its
// functions.
struct qvoExtBuiltin {
  const char* name;
  const char* alias;  // a second name it is registered under too, or null
  const void* table;
  uint32_t tableSize;     // bytes
  const uint32_t* flags;  // one word per function, or null
  qvoExtInitFn init;
  qvoExtTerminateFn terminate;
  uint32_t globalsSize;
};

// The built-in extensions in their fixed order: the start-up layer's list
// (host/boot), bound when the program is linked.
extern const qvoExtBuiltin* const qvoExtBuiltins[];
extern const int qvoExtBuiltinCount;

// Registers one under its name, then under its second name.
void qvoExtRegisterBuiltin(const qvoExtBuiltin& extension);

// Registers a further record (a name already present is registered again;
// lookups find the first). With 64 records nothing happens.
void qvoExtRegister(const char* name, const void* table, uint32_t size, const uint32_t* flags, qvoExtInitFn init,
                    qvoExtTerminateFn terminate, uint32_t globalsSize);

// The first record with the hash, or null.
qvoExtRecord* qvoExtFindRecord(uint32_t nameHash);

int qvoExtRecordCount();

// ---- lookups for application code ------------------------------------------------------
// Copies the first `size` bytes of the extension's table into `out` (null:
// only initialise it). 0, or 1 with the EXT error recorded. Exported by the
// host executable, so that a library can reach it before it has the record.
extern "C" __attribute__((visibility("default"))) int32_t qvoExtGet(const char* name, void* out, uint32_t size);
int32_t qvoExtGetHash(uint32_t nameHash, void* out, uint32_t size);
uint8_t qvoEdkIsInitialised(uint32_t nameHash);
void* qvoEdkGlobalsGet(uint32_t nameHash);
int32_t qvoEdkRegister(const char* name, const void* table, uint32_t size, const uint32_t* flags, qvoExtInitFn init,
                       qvoExtTerminateFn terminate, uint32_t globalsSize);

// Wraps a table's functions in thunks while the game's main runs and the
// caller is not inside a nested internal call; true when it wrapped.
bool qvoExtWrapTable(void** table, uint32_t size, const uint32_t* flags);

// The last record registered, or null (the extension loader stores a
// library's handle there).
qvoExtRecord* qvoExtLastRecord();

// The Ext subsystem's start (the built-in extensions, in their fixed
// order) and stop (every extension terminated, their globals freed).
int qvoExtRegisterBuiltins();
int qvoExtTerminateAll();
