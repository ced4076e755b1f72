// Crash reports: a processor exception raised while application code runs
// (an invalid memory access, an integer division by zero, an illegal
// instruction) or an abort (abort(), a failed assert, an exception nobody
// catches, which ends in std::terminate) is classified, written to a dump
// file and a crash log, told to the debugger output, and ends the process
// with the crash status (2) at once.
//
// The platform's fault handler (host/stand_in/posix_crash: SIGSEGV, SIGBUS,
// SIGFPE, SIGILL and SIGABRT, the last one only when the process raised it
// itself) serves every thread of the process from its start: the engine
// thread, the game's threads, the host's own (the OS thread, sound, media)
// and those that libraries start (a GL driver's). It does the whole report
// on the crashing thread with async-signal-safe calls only: the crash text
// on the debugger output, the dump, the crash log with the crashing
// thread's stack, then _exit. Nothing waits for a lock the crashed code may
// hold or for a thread that may never end (the game's save writer), so a
// crash can never hang the process; the game's run is not wound down, and
// the error dialog is not shown (it would wait for a person).
//
// Application code runs inside guarded frames: the game's main
// (qvoDeviceCallGuarded) and every application thread's body
// (qvoDeviceCallGuardedThread). A thread inside one has an alternate
// signal stack, so that even its overflowed stack is reported.
#pragma once

#include <cstdint>

// Exception kinds.
enum qvoCrashKind : int32_t {
  QVO_CRASH_OTHER = 0,    // an abort; the crash text names the signal
  QVO_CRASH_MEMORY = 1,   // an invalid memory access
  QVO_CRASH_FLOAT = 2,    // a floating point exception, integer division by zero included
  QVO_CRASH_ILLEGAL = 3,  // an illegal instruction
};

// The crash code the crash text shows: 11, 8 or 4 for kinds 1-3; 0 for
// kind 0, which leaves the code as it was.
uint8_t qvoCrashCodeOfKind(int32_t kind);

// The fault handler for every thread, installed once at the process's
// start (before its first thread); the guarded frames install it too.
void qvoDeviceCrashHandlersInstall();

// Runs an application thread's body, function(userData), inside a guarded
// frame; its result. A crash in the body ends the process.
using qvoCrashThreadBody = int32_t (*)(void* userData);
int32_t qvoDeviceCallGuardedThread(qvoCrashThreadBody function, void* userData);

// The calling thread leaves every guarded frame it is in without returning
// through them (qvoThreadExit calls this before it abandons the frames).
void qvoDeviceGuardsAbandon();

// Reports a crash of the calling thread from ordinary code: the crash text
// to the debugger output, then, when exceptions are handled and no debugger
// is attached, the crash log and the end of the process with the crash
// status (it then never returns). `accessed` is the address a memory
// exception touched, else null.
void qvoDeviceReportCrash(int32_t kind, const void* address, const void* accessed);

// The process's exit status: scripts tell a run that ended as the game
// wanted from one that never started a game and from one that crashed.
enum qvoExitStatus : int {
  QVO_EXIT_NORMAL = 0,       // every queued game ran and ended (by its own exit too)
  QVO_EXIT_NOT_STARTED = 1,  // no game found, or one that could not be loaded or run, or a failed boot
  QVO_EXIT_CRASHED = 2,      // a crash was reported (its crash log written)
};

// The dump file's name. It goes beside the crash log, in the default drive's
// folder (the game's writable folder), never into the folder above it: a
// game started from a source tree or a test's folder must not leave dumps
// there. A further crash that finds it takes the first free of
// "MiniDump-1.dmp", "MiniDump-2.dmp", ...
constexpr const char* QVO_CRASH_DUMP_NAME = "MiniDump.dmp";

// The game's main under the crash guard: entry(null).
int qvoDeviceCallGuarded(const void* entry);
