// The dump file, written from inside the signal handler: only open, read,
// write, lseek and close, into buffers on the alternate signal stack.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/core/crash/crash.h"
#include "host/core/crash/crash_dump_format.h"
#include "host/core/crash/crash_internal.h"
#include "host/core/device/device_core.h"
#include "host/core/memory/memory_platform.h"
#include "host/core/thread/stack/fibre.h"
#include "host/stand_in/posix_crash/crash_posix.h"

namespace {

constexpr int kMaxSuffix = 999;

void writeSection(int descriptor, uint32_t type, uint64_t address, const void* data, uint64_t length) {
  const qvoCrashDumpSection section = {type, 0, address, length};
  if (qvoCrashWriteAll(descriptor, &section, sizeof section)) qvoCrashWriteAll(descriptor, data, length);
}

// The stack from the stack pointer up, within the stack the thread was
// known to run on; nothing when the pointer lies elsewhere (a wild stack
// pointer must not make the handler read unmapped memory). After an
// overflow the pointer sits in the guard page just below the stack: the
// dump then starts at the stack's lowest byte.
void writeStack(int descriptor, uint64_t stackPointer) {
  const qvoStackBounds bounds = qvoCrashStackBounds(stackPointer);
  if (bounds.base == 0 || bounds.limit >= bounds.base) return;
  const uint64_t page = qvoPageSize_platform();
  uint64_t start = stackPointer;
  if (start < bounds.limit && start + page >= bounds.limit) start = bounds.limit;
  if (start < bounds.limit || start >= bounds.base) return;
  const uint64_t length = bounds.base - start < QVO_CRASH_DUMP_STACK_BYTES ? bounds.base - start
                                                                             : QVO_CRASH_DUMP_STACK_BYTES;
  writeSection(descriptor, QVO_CRASH_DUMP_STACK, start, reinterpret_cast<const void*>(start), length);
}

// The map of mappings, copied through a small buffer; its length is known
// only at the end, so the section header is written again then.
void writeMaps(int descriptor) {
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  const off_t at = lseek(descriptor, 0, SEEK_CUR);
  qvoCrashDumpSection section = {QVO_CRASH_DUMP_MAPS, 0, 0, 0};
  if (at >= 0 && qvoCrashWriteAll(descriptor, &section, sizeof section)) {
    char buffer[2048];
    for (;;) {
      const ssize_t got = read(maps, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || !qvoCrashWriteAll(descriptor, buffer, size_t(got))) break;
      section.length += uint64_t(got);
    }
    const off_t end = lseek(descriptor, 0, SEEK_CUR);
    if (end >= 0 && lseek(descriptor, at, SEEK_SET) == at) {
      qvoCrashWriteAll(descriptor, &section, sizeof section);
      lseek(descriptor, end, SEEK_SET);
    }
  }
  close(maps);
}

// A hexadecimal number at `text`; `end` set past its last digit.
uint64_t parseHex(const char* text, const char** end) {
  uint64_t value = 0;
  for (;; ++text) {
    const char c = *text;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) break;
    value = value << 4 | uint64_t(digit);
  }
  *end = text;
  return value;
}

// Whether a line of the map of mappings ("<start>-<end> <rwxp> ...") holds
// the address: true when the line was the address's, its bounds in `out`
// when the mapping can be read (a guard page cannot).
bool mappingHolds(const char* line, uint64_t address, qvoStackBounds* out) {
  const char* end;
  const uint64_t start = parseHex(line, &end);
  if (*end != '-') return false;
  const uint64_t stop = parseHex(end + 1, &end);
  if (address < start || address >= stop) return false;
  if (end[0] == ' ' && end[1] == 'r') *out = {uintptr_t(start), uintptr_t(stop)};
  return true;
}

}  // namespace

qvoStackBounds qvoCrashStackBounds(uintptr_t stackPointer) {
  const qvoStackBounds known = qvoStackActiveBoundsIfKnown();
  if (known.base != 0 && stackPointer >= known.limit && stackPointer < known.base) return known;
  // An application stack the thread knows of, overflowed into its guard
  // page: the known bounds still tell the dump where the stack starts.
  if (known.base != 0 && stackPointer < known.limit && stackPointer + qvoPageSize_platform() >= known.limit)
    return known;
  qvoStackBounds found = {0, 0};
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return found;
  // Line by line through a small buffer: only each line's start matters.
  char buffer[1024];
  char line[64];
  size_t used = 0;
  bool skipping = false;
  for (bool done = false; !done;) {
    const ssize_t got = read(maps, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got && !done; ++i) {
      if (buffer[i] == '\n') {
        line[used] = '\0';
        done = mappingHolds(line, stackPointer, &found);
        used = 0;
        skipping = false;
      } else if (!skipping) {
        line[used++] = buffer[i];
        if (used == sizeof line - 1) {
          line[used] = '\0';
          done = mappingHolds(line, stackPointer, &found);
          used = 0;
          skipping = true;
        }
      }
    }
  }
  close(maps);
  return found;
}

bool qvoCrashWriteAll(int descriptor, const void* data, size_t length) {
  const auto* bytes = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t written = write(descriptor, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    length -= size_t(written);
  }
  return true;
}

int qvoCrashCreateExclusive(const char* stem, const char* extension, char* name, size_t size) {
  char candidate[512];
  for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
    size_t used = qvoCrashAppend(candidate, sizeof candidate, 0, stem);
    if (suffix > 0) {
      used = qvoCrashAppend(candidate, sizeof candidate, used, "-");
      used = qvoCrashAppendNumber(candidate, sizeof candidate, used, uint64_t(suffix));
    }
    qvoCrashAppend(candidate, sizeof candidate, used, extension);
    if (suffix == 0) qvoCrashAppend(name, size, 0, candidate);
    const int descriptor = open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor >= 0) {
      qvoCrashAppend(name, size, 0, candidate);
      return descriptor;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

int qvoCrashWriteDump(const siginfo_t* info, const ucontext_t* context, const qvoCrashFacts& facts, char* name,
                      size_t nameSize) {
  // QVO_CRASH_DUMP_NAME in the crash log's folder.
  char stem[QVO_CRASH_FOLDER_SIZE + 16];
  qvoCrashAppend(stem, sizeof stem, qvoCrashAppend(stem, sizeof stem, 0, qvoCrashLogPrepared().folder), "MiniDump");
  const int descriptor = qvoCrashCreateExclusive(stem, ".dmp", name, nameSize);
  if (descriptor < 0) return 1;

  qvoCrashDumpHeader header;
  std::memset(&header, 0, sizeof header);
  std::memcpy(header.magic, QVO_CRASH_DUMP_MAGIC, sizeof header.magic);
  header.version = QVO_CRASH_DUMP_VERSION;
  header.headerSize = sizeof header;
  header.signal = info ? info->si_signo : 0;
  header.signalCode = info ? info->si_code : 0;
  header.kind = facts.kind;
  header.processId = int32_t(getpid());
  header.threadId = int32_t(syscall(SYS_gettid));
  header.faultAddress = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
  header.instructionAddress = reinterpret_cast<uint64_t>(facts.address);
  header.moduleEntry = reinterpret_cast<uint64_t>(qvoDeviceBlock().moduleEntry);
  header.apiFunction = reinterpret_cast<uint64_t>(facts.apiFunction);
  if (context) {
    static_assert(NGREG == QVO_CRASH_DUMP_REGISTERS);
    header.registerCount = QVO_CRASH_DUMP_REGISTERS;
    for (int i = 0; i < QVO_CRASH_DUMP_REGISTERS; ++i) header.registers[i] = uint64_t(context->uc_mcontext.gregs[i]);
    header.stackPointer = uint64_t(context->uc_mcontext.gregs[REG_RSP]);
  }
  if (qvoCrashWriteAll(descriptor, &header, sizeof header)) {
    if (context) writeStack(descriptor, header.stackPointer);
    writeMaps(descriptor);
  }
  close(descriptor);
  return 0;
}
