// The crash text and the bounded texts of the crash log. The fault handler
// uses them, so they do async-signal-safe work only.
#include "host/core/crash/crash.h"
#include "host/core/crash/crash_internal.h"
#include "host/core/device/device_core.h"
#include "host/core/util/qvo_string.h"

namespace {

// Only the floating point and illegal instruction kinds get a phrase of their own; every other
// kind, the memory kind among them, reads as the generic one.
const char* kindText(int32_t kind) {
  switch (kind) {
    case QVO_CRASH_FLOAT: return "a floating point exception";
    case QVO_CRASH_ILLEGAL: return "an llegal instruction exception";
    default: return "an exception";
  }
}

// A kind with a fixed code shows that code; for any kind that qvoCrashCodeOfKind maps to 0, the
// crash code kept in the device block is shown instead.
int32_t crashCodeShown(int32_t kind) {
  const uint8_t code = qvoCrashCodeOfKind(kind);
  return code ? code : qvoDeviceBlock().crashCode;
}

}  // namespace

// A kind without a fixed code gives 0, which crashCodeShown takes to mean no code of its own.
uint8_t qvoCrashCodeOfKind(int32_t kind) {
  switch (kind) {
    case QVO_CRASH_MEMORY: return 11;
    case QVO_CRASH_FLOAT: return 8;
    case QVO_CRASH_ILLEGAL: return 4;
    default: return 0;
  }
}

void qvoCrashFormatText(char* out, size_t size, const qvoCrashFacts& facts, const char* region) {
  if (!out || size == 0) return;
  const int32_t code = crashCodeShown(facts.kind);
  int length;
  if (facts.kind == QVO_CRASH_MEMORY) {
    // A memory fault names the guarded region only when the caller passes one;
    // qvoDeviceReportCrash passes null, so it gets the shorter text.
    length = region ? qvoStrFormat(out, size,
                                   "Memory exception (%d) attempting to access %p which in or around guarded "
                                   "region '%s'",
                                   code, facts.accessed, region)
                    : qvoStrFormat(out, size, "Memory exception (%d) attempting to access: %p", code, facts.accessed);
  } else if (qvoLoaderApplicationRunning()) {
    // The distance is an unsigned difference, so an address below the load address wraps to a
    // large value instead of going negative.
    const void* reference = qvoDeviceBlock().moduleEntry;
    // 64-bit addresses: the distance is printed in full.
    const auto distance = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(facts.address) -
                                                          reinterpret_cast<uintptr_t>(reference));
    length = qvoStrFormat(out, size,
                          "App caused %s (%d) at %p which is %#llx bytes from its load address %p (current qvo "
                          "function address is %p)",
                          kindText(facts.kind), code, facts.address, distance, reference, facts.apiFunction);
  } else {
    length = qvoStrFormat(out, size, "Runtime caused %s (%d)", kindText(facts.kind), code);
  }
  // A suffix is added only when the text so far leaves a byte free besides its terminator: with
  // size 64, a length of 62 gets one (room for one character) and a length of 63 gets none.
  if (facts.address && length >= 0 && size_t(length) + 1 < size)
    length += qvoStrFormat(out + length, size - size_t(length), " [ip=%p]", facts.address);
  // "An exception" says little: the signal tells an abort from the rest.
  const char* signalName = facts.signalName;
  if (facts.kind == QVO_CRASH_OTHER && signalName && length >= 0 && size_t(length) + 1 < size)
    qvoStrFormat(out + length, size - size_t(length), " [signal=SIG%s]", signalName);
}

// Copies until the text ends or one byte is left for the terminator, and terminates only while
// used is below size; with size 8, used 5 and "abcd" it writes "ab" and returns 7.
size_t qvoCrashAppend(char* buffer, size_t size, size_t used, const char* text) {
  while (*text && used + 1 < size) buffer[used++] = *text++;
  if (used < size) buffer[used] = '\0';
  return used;
}

size_t qvoCrashAppendNumber(char* buffer, size_t size, size_t used, uint64_t value) {
  char digits[24];
  size_t at = sizeof digits;
  digits[--at] = '\0';
  // The digits are built backwards from the end of the array, the do-while writes "0" for a zero
  // value, and 24 bytes hold the 20 digits of the largest uint64_t.
  do {
    digits[--at] = char('0' + value % 10);
    value /= 10;
  } while (value);
  return qvoCrashAppend(buffer, size, used, digits + at);
}

size_t qvoCrashAppendHex(char* buffer, size_t size, size_t used, uint64_t value, int digits) {
  char text[2 + 16 + 1];
  size_t at = sizeof text;
  text[--at] = '\0';
  int written = 0;
  do {
    text[--at] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
    ++written;
  } while ((written < digits || value) && at > 2);
  text[--at] = 'x';
  text[--at] = '0';
  return qvoCrashAppend(buffer, size, used, text + at);
}
