// The end of a crashed process: the crash text on the debugger output, the
// crash log with the crashing thread's stack, then _exit with the crash
// status. It runs inside the fault handler, with whatever locks the crashed
// code held and whatever threads still run: open, write, close,
// process_vm_readv, the lock-free _dl_find_object, for an abort libgcc's
// unwinder, and _exit are all it calls.
//
// The stack comes from the chain of frame pointers (crash_stack.cpp).
// glibc's backtrace() would not do here (it loads its unwinder on first
// use), and an unwinder that reads unwind tables stops at a call through a
// bad pointer, where the crashed code never reached a function with unwind
// information. The price is one register that every function of the host
// and the game keeps for its frame. An abort's signal is raised inside
// libc, which keeps no frame pointers: its stack is read from the unwind
// tables too, and the longer walk is written (crash_unwind_posix.cpp).
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <link.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstring>

#include "host/core/crash/crash.h"
#include "host/core/crash/crash_internal.h"
#include "host/core/crash/crash_platform.h"
#include "host/core/device/device_core.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/trace/debugger_platform.h"
#include "host/stand_in/posix_crash/crash_posix.h"

namespace {

// The host's own file, which its link map names "".
char g_executable[PATH_MAX];

const link_map* mapOf(const void* address) {
  dl_find_object found;
  if (!address || _dl_find_object(const_cast<void*>(address), &found) != 0) return nullptr;
  return found.dlfo_link_map;
}

bool isCode(uintptr_t address) { return mapOf(reinterpret_cast<const void*>(address)) != nullptr; }

// Reads memory that may not be mapped: process_vm_readv answers an error
// where a plain read would fault.
bool readSafely(uintptr_t address, void* out, size_t length) {
  iovec local = {out, length};
  iovec remote = {reinterpret_cast<void*>(address), length};
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == ssize_t(length);
}

// Whether a call instruction ends where `address` starts: a direct call
// (E8 and a 32-bit displacement), or an indirect one (FF /2, through a
// register or memory, in any of its addressing forms).
bool followsACall(uintptr_t address) {
  constexpr size_t kLongest = 7;
  uint8_t bytes[kLongest];
  if (address < kLongest || !readSafely(address - kLongest, bytes, kLongest)) return false;
  const auto before = [&](size_t distance) { return bytes[kLongest - distance]; };
  if (before(5) == 0xE8) return true;
  for (size_t length = 2; length <= kLongest; ++length) {
    if (before(length) != 0xFF) continue;
    const uint8_t modrm = before(length - 1);
    if (((modrm >> 3) & 7) != 2) continue;
    const int mod = modrm >> 6, rm = modrm & 7;
    size_t expected = 2;
    if (mod != 3 && rm == 4) {
      expected += 1;  // a SIB byte
      if (mod == 0 && length >= 3 && (before(length - 2) & 7) == 5) expected += 4;
    }
    if (mod == 0 && rm == 5) expected += 4;  // rip-relative
    if (mod == 1) expected += 1;
    if (mod == 2) expected += 4;
    if (expected == length) return true;
  }
  return false;
}

const char* pathOf(const link_map* map) { return map->l_name && map->l_name[0] ? map->l_name : g_executable; }

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void writeText(int descriptor, const char* text) { qvoCrashWriteAll(descriptor, text, std::strlen(text)); }

// "crashlog-<ms>.txt" in the default drive's folder, never over an existing
// file: two crashes at the same millisecond of their runs' uptime would
// share the name, so a taken name moves on to "crashlog-<ms>-1.txt", ...
int createLog() {
  char stem[QVO_CRASH_FOLDER_SIZE + 48];
  size_t used = qvoCrashAppend(stem, sizeof stem, 0, qvoCrashLogPrepared().folder);
  used = qvoCrashAppend(stem, sizeof stem, used, "crashlog-");
  qvoCrashAppendNumber(stem, sizeof stem, used, qvoTimerGetMs());
  char name[sizeof stem + 8];
  return qvoCrashCreateExclusive(stem, ".txt", name, sizeof name);
}

// The stack of the crashing code: from the fault's registers, or, without
// them, from the caller of the frame `frame`.
qvoCrashStackStart stackStart(const ucontext_t* context, const void* frame) {
  if (context) {
    const auto stackPointer = uintptr_t(context->uc_mcontext.gregs[REG_RSP]);
    const qvoStackBounds bounds = qvoCrashStackBounds(stackPointer);
    return {uintptr_t(context->uc_mcontext.gregs[REG_RIP]), stackPointer,
            uintptr_t(context->uc_mcontext.gregs[REG_RBP]), bounds.limit, bounds.base};
  }
  // Ordinary code: the thread may ask the OS for its stack.
  const qvoStackBounds bounds = qvoStackActiveBounds();
  qvoCrashStackStart start = {0, 0, 0, bounds.limit, bounds.base};
  const auto* words = static_cast<const uintptr_t*>(frame);
  start.instruction = words[1];
  start.framePointer = words[0];
  start.stackPointer = uintptr_t(words + 2);
  return start;
}

}  // namespace

void qvoCrashPrepareStack() {
  const ssize_t length = readlink("/proc/self/exe", g_executable, sizeof g_executable - 1);
  g_executable[length > 0 ? length : 0] = '\0';
  qvoCrashUnwindPrepare();
}

void qvoCrashWriteStack(int descriptor, const qvoCrashStackStart& start, bool byTables) {
  uintptr_t frames[QVO_CRASH_MAX_FRAMES];
  int count = qvoCrashWalkStack(start, {isCode, followsACall}, frames, QVO_CRASH_MAX_FRAMES);
  if (byTables) {
    uintptr_t unwound[QVO_CRASH_MAX_FRAMES];
    const int reached = qvoCrashUnwindFromSignal(start.instruction, unwound, QVO_CRASH_MAX_FRAMES);
    if (reached > count) {
      for (int i = 0; i < reached; ++i) frames[i] = unwound[i];
      count = reached;
    }
  }
  writeText(descriptor, QVO_CRASH_STACK_TITLE);
  for (int i = 0; i < count; ++i) {
    char line[PATH_MAX + 96];
    size_t used = qvoCrashAppend(line, sizeof line, 0, "   #");
    used = qvoCrashAppendNumber(line, sizeof line, used, uint64_t(i));
    used = qvoCrashAppend(line, sizeof line, used, " ");
    if (const link_map* map = mapOf(reinterpret_cast<const void*>(frames[i]))) {
      const char* path = pathOf(map);
      used = qvoCrashAppend(line, sizeof line, used, baseName(path));
      used = qvoCrashAppend(line, sizeof line, used, "+");
      used = qvoCrashAppendHex(line, sizeof line, used, frames[i] - map->l_addr, 1);
      used = qvoCrashAppend(line, sizeof line, used, " ");
      used = qvoCrashAppend(line, sizeof line, used, path);
    } else {
      used = qvoCrashAppendHex(line, sizeof line, used, frames[i], 16);
    }
    used = qvoCrashAppend(line, sizeof line, used, "\n");
    qvoCrashWriteAll(descriptor, line, used);
  }
}

void qvoCrashEndProcess_platform(const qvoCrashFacts& facts, const void* machineContext) {
  qvoDeviceCoreBlock& device = qvoDeviceBlock();
  if (const uint8_t code = qvoCrashCodeOfKind(facts.kind)) device.crashCode = code;
  qvoGuardedRegionInfo region;
  const bool inRegion = facts.kind == QVO_CRASH_MEMORY && qvoGuardedRegionFindNoWait(facts.accessed, &region);
  char text[QVO_CRASH_TEXT_SIZE];
  qvoCrashFormatText(text, sizeof text, facts, inRegion ? region.name : nullptr);
  qvoDebugNoticeRaw_platform(text);
  qvoDebugNoticeRaw_platform("\n");

  // The log is skipped when it cannot be made; the end comes all the same.
  const int log = createLog();
  if (log >= 0) {
    writeText(log, qvoCrashLogPrepared().header);
    writeText(log, text);
    writeText(log, "\n");
    // An abort's signal comes from inside libc, whose frames only the
    // unwind tables describe.
    const bool byTables = facts.kind == QVO_CRASH_OTHER && machineContext;
    qvoCrashWriteStack(log, stackStart(static_cast<const ucontext_t*>(machineContext), __builtin_frame_address(0)),
                       byTables);
    close(log);
  }
  _exit(QVO_EXIT_CRASHED);
}
