// The game-module loader: finds the game module, loads it, runs its main on
// an application stack, and shuts the host down after it; executables the
// game queued on the exec stack run after it, each on a fresh boot.
#pragma once

#include <cstdint>

#include "host/core/error/identity.h"  // the loader's version

constexpr int QVO_LOADER_PATH_SIZE = 256;
constexpr int QVO_EXEC_STACK_DEPTH = 3;

// One queued executable.
struct qvoExecEntry {
  char path[512];    // resolved host path
  char folder[128];  // data subfolder of its boot
  char* append;      // configuration text parsed after the files (heap copy or null)
  char* prepend;     // configuration text parsed before them
};

struct qvoModuleRecord {
  void* library;
  char path[256];  // as passed to the loader
};

void qvoLoaderStateInit();
void qvoLoaderStateRelease();

// Finds the module, queues it and runs the exec loop: the last run's exit
// code, or 1 when there was nothing to run.
int qvoLoaderRunApp();
// Whether every game the loader met since its state started was started
// (found, booted, loaded and run).
bool qvoLoaderEveryGameStarted();
// 0 with the module's name in `out` (256 bytes), 1 when there is none.
int qvoLoaderFindExecutable(char* out);
void qvoLoaderReportNoMemory();

// ---- exec stack (last pushed runs first) --------------------------------------------
int qvoExecPush(const char* name, const char* folder, const char* append, const char* prepend);
void qvoExecPop();
int qvoExecCount();
const qvoExecEntry* qvoExecFront();  // null when empty
// API: queue an executable (null: the running module again) to run next.
int32_t qvoDeviceExecPushNext(const char* path, const char* append, const char* prepend);

// ---- one executable ---------------------------------------------------------------------
int qvoLoaderExecLoop();  // the last run's exit code, sign-extended from its byte
qvoModuleRecord* qvoLoaderLoadModule(const char* path);
void qvoLoaderUnloadModule(qvoModuleRecord* module);
int qvoLoaderCheckVersion(int patch);
void* qvoLoaderFindEntry(qvoModuleRecord* module);
int qvoLoaderRunModule(qvoModuleRecord* module);  // 0 run, 1 no entry
// Bytes of the game's application stack: SysStackSize in whole pages, at
// least 8192 (a smaller setting is raised, and the trace says so).
uint32_t qvoLoaderAppStackSize();
// The engine thread leaves the game early (device exit, crash): control
// returns to the loader as if the game's main had returned.
void qvoLoaderLeaveAppStack(int32_t exitCode);
