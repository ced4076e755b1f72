// Error names: "QVO_<DEVICE>_ERR_<CODE>" for the codes a device defines,
// "unknown error on device<DEVICE>" for any other code, "" for ids that
// name no device (the six unused ids and every extension id).
#include <array>
#include <cstdint>
#include <string>

#include "host/core/error/error.h"

namespace {

// Sizes both kCommonNames and ComposedNames::common, and bounds the code check in qvoErrorName, so
// a code of 13 or more is never looked up among the common names.
constexpr int kCommonCodeCount = 13;  // 0-12
// Fourteen entries fit SOCKET's codes 1000-1013 exactly, so its list has no null terminator; every
// loop over `own` is also bounded by this count for that reason.
constexpr int kMaxOwnCodes = 14;      // SOCKET has the most

constexpr const char* kCommonNames[kCommonCodeCount] = {
    "NONE", "PARAM",   "TOO_MANY",      "ALREADY_REG",   "NOT_FOUND", "UNAVAIL", "DEVICE",
    "UNSUPPORTED", "MEM", "GENERIC", "INVALID_DRIVE", "INVALID_PATH", "DATA"};

// A code here may also be a common code: qvoErrorName searches this list first, so an entry such
// as CONFIG's {6, "PARSE"} renames it.
struct OwnCode {
  int32_t code;
  const char* name;  // null ends the list
};

struct DeviceNames {
  int32_t id;
  const char* upper;
  // Uses the same bit numbering as kCommonNames: SURFACE's codes(0, 4) | code(6) | code(8) is
  // 0x15F, so code 5 has no name there.
  uint32_t common;  // bit n: common code n is defined
  OwnCode own[kMaxOwnCodes];  // device-specific codes, and renamed common ones
};

// Sets bits first through last inclusive; codes(0, 5) gives 0x3F, six codes.
constexpr uint32_t codes(int first, int last) {
  uint32_t bits = 0;
  for (int c = first; c <= last; ++c) bits |= 1u << c;
  return bits;
}
constexpr uint32_t code(int c) { return 1u << c; }

// The defined codes of every device.
constexpr DeviceNames kDevices[] = {
    {QVO_DEVICE_DEVICE, "DEVICE", codes(0, 11), {}},
    {QVO_DEVICE_FILE, "FILE", codes(0, 12),
     {{1000, "INVALID_MODE"}, {1001, "EXISTS"}, {1002, "NOT_EMPTY"}, {1003, "ACCESS"},
      {1004, "NO_MORE"}, {1005, "EOF"}}},
    {QVO_DEVICE_SURFACE, "SURFACE", codes(0, 4) | code(6) | code(8), {}},
    {QVO_DEVICE_AUDIO, "AUDIO", codes(0, 8) | code(10) | code(11),
     {{1000, "FILEFORMAT"}, {1001, "WRONG_STATE"}}},
    {QVO_DEVICE_POINTER, "POINTER", codes(0, 5), {}},
    {QVO_DEVICE_DEBUG, "DEBUG", codes(0, 4), {}},
    {QVO_DEVICE_VIDEO, "VIDEO", codes(0, 8) | code(10) | code(11),
     {{1000, "FILEFORMAT"}, {1001, "WRONG_STATE"}}},
    {QVO_DEVICE_MEMORY, "MEMORY", code(0) | code(1) | code(5),
     {{1000, "INVALID_PTR"}, {1001, "NO_MEM"}, {1002, "INVALID_STATE"}}},
    {QVO_DEVICE_SOUND, "SOUND", codes(0, 5), {}},
    {QVO_DEVICE_SOCKET, "SOCKET", codes(0, 5) | code(7),
     {{1000, "WOULDBLOCK"}, {1001, "INPROGRESS"}, {1002, "ALREADY"}, {1003, "NOTSOCK"},
      {1004, "MSGSIZE"}, {1005, "ADDRINUSE"}, {1006, "NETDOWN"}, {1007, "CONNRESET"},
      {1008, "ISCONN"}, {1009, "NOTCONN"}, {1010, "SHUTDOWN"}, {1011, "TIMEDOUT"},
      {1012, "CONNREFUSED"}, {1013, "UNKNOWN_HOST"}}},
    {QVO_DEVICE_KEYBOARD, "KEYBOARD", codes(0, 6), {}},
    {QVO_DEVICE_TIMER, "TIMER", codes(0, 5), {}},
    {QVO_DEVICE_SECURESTORAGE, "SECURESTORAGE", code(0) | code(1) | code(4) | code(6),
     {{1000, "INSUFF"}, {1001, "CORRUPT"}}},
    {QVO_DEVICE_VIBRA, "VIBRA", code(0) | code(1) | code(5) | code(6), {{1000, "DISABLED"}}},
    // CONFIG calls code 6 PARSE rather than DEVICE.
    {QVO_DEVICE_CONFIG, "CONFIG", code(0) | code(1) | code(4), {{6, "PARSE"}}},
    {QVO_DEVICE_GL, "GL", codes(0, 5), {}},
    {QVO_DEVICE_COMPRESSION, "COMPRESSION", codes(0, 2) | code(6) | code(8),
     {{1000, "BAD_DATA"}, {1002, "INSUFF"}}},
    {QVO_DEVICE_CRYPTO, "CRYPTO", codes(0, 2) | code(6),
     {{1000, "INVALID_SIG"}, {1001, "SIG_CHECK"}}},
    {QVO_DEVICE_EXT, "EXT", code(0) | code(1) | code(4), {}},
    {QVO_DEVICE_ACCELEROMETER, "ACCELEROMETER", code(0) | code(1) | code(5), {}},
};

// The composed texts, built once; qvoErrorName hands out pointers into them.
struct ComposedNames {
  // Filled in parallel with the row: common[c] only where bit c is set, own[i] for the i-th entry
  // of the row's own list; the other strings stay empty.
  std::string unknown;
  std::string common[kCommonCodeCount];
  std::string own[kMaxOwnCodes];
};

struct NameCache {
  // Value-initialised to null, so the six unused ids have no row.
  std::array<const DeviceNames*, QVO_DEVICE_SLOT_COUNT> rows{};
  std::array<ComposedNames, QVO_DEVICE_SLOT_COUNT> texts;

  NameCache() {
    for (const DeviceNames& row : kDevices) {
      // Points into the constexpr table, which lives for the whole program.
      rows[row.id] = &row;
      ComposedNames& t = texts[row.id];
      const std::string prefix = std::string("QVO_") + row.upper + "_ERR_";
      t.unknown = std::string("unknown error on device") + row.upper;
      for (int c = 0; c < kCommonCodeCount; ++c)
        if (row.common & code(c)) t.common[c] = prefix + kCommonNames[c];
      for (int i = 0; i < kMaxOwnCodes && row.own[i].name; ++i) t.own[i] = prefix + row.own[i].name;
    }
  }
};

// Built on the first call and never destroyed before exit, so the c_str pointers qvoErrorName
// returns stay valid; C++11 makes the first construction safe when several threads call at once.
const NameCache& cache() {
  static const NameCache names;
  return names;
}

}  // namespace

const char* qvoErrorName(int32_t id, int32_t code) {
  // Checked before indexing the 26-entry arrays; negative ids and extension ids give "".
  if (id < 0 || id >= QVO_DEVICE_SLOT_COUNT) return "";
  const NameCache& names = cache();
  const DeviceNames* row = names.rows[id];
  if (!row) return "";
  const ComposedNames& texts = names.texts[id];
  // The own list comes first so a renamed common code wins: CONFIG code 6 returns
  // "QVO_CONFIG_ERR_PARSE".
  for (int i = 0; i < kMaxOwnCodes && row->own[i].name; ++i)
    if (row->own[i].code == code) return texts.own[i].c_str();
  // The code >= 0 test keeps the shift in range for negative codes; FILE with code 13 or -1 falls
  // through to the unknown name.
  if (code >= 0 && code < kCommonCodeCount && (row->common & (1u << code)))
    return texts.common[code].c_str();
  return texts.unknown.c_str();
}
