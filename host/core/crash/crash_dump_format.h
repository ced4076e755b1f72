// The dump file a crash leaves beside the crash log: a small format of the
// host's own, enough to find the faulting code again. It holds no heap
// memory, only the registers, the top of the faulting stack and the map of
// the process's mappings, and is created readable by its owner only.
//
// Layout (little-endian): one header, then sections up to the end of the
// file, each a section header followed by `length` bytes.
#pragma once

#include <cstdint>

constexpr char QVO_CRASH_DUMP_MAGIC[8] = {'Q', 'V', 'O', 'D', 'U', 'M', 'P', '\0'};
constexpr uint32_t QVO_CRASH_DUMP_VERSION = 1;
constexpr int QVO_CRASH_DUMP_REGISTERS = 23;  // the general registers of an x86-64 signal frame

struct qvoCrashDumpHeader {
  char magic[8];
  uint32_t version;
  uint32_t headerSize;  // sizeof(qvoCrashDumpHeader); sections start here
  int32_t signal;
  int32_t signalCode;   // si_code
  int32_t kind;         // the crash report's exception kind
  int32_t processId;
  int32_t threadId;
  int32_t registerCount;
  uint64_t faultAddress;        // the address a memory exception touched (si_addr)
  uint64_t instructionAddress;  // rip
  uint64_t stackPointer;        // rsp
  uint64_t moduleEntry;         // the reference address of the crash text
  uint64_t apiFunction;         // the system-layer function being executed, or 0
  // In the kernel's order: r8-r15, rdi, rsi, rbp, rbx, rdx, rax, rcx, rsp,
  // rip, eflags, csgsfs, err, trapno, oldmask, cr2.
  uint64_t registers[QVO_CRASH_DUMP_REGISTERS];
};
static_assert(sizeof(qvoCrashDumpHeader) == 264);

enum qvoCrashDumpSectionType : uint32_t {
  QVO_CRASH_DUMP_STACK = 1,  // stack memory from the stack pointer upwards
  QVO_CRASH_DUMP_MAPS = 2,   // the text of /proc/self/maps
};

struct qvoCrashDumpSection {
  uint32_t type;
  uint32_t reserved;
  uint64_t address;  // of the first byte, for memory sections
  uint64_t length;
};
static_assert(sizeof(qvoCrashDumpSection) == 24);

// Bytes of stack a dump keeps at most.
constexpr uint64_t QVO_CRASH_DUMP_STACK_BYTES = 64 * 1024;
