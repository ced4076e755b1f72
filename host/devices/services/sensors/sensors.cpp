/*
 * Builds three built-in extensions for the registry: a compass that loads but reports no heading,
 * a location service whose init returns 1, and a one-slot high-resolution timer. Each
 * qvoExtBuiltin pairs a function table in slot order with per-slot flags, an init and terminate
 * pair, and the byte size of the globals the registry keeps for it. The compass and location
 * functions fetch those globals by extension id and do nothing when they get null. The only
 * heading the compass code here ever writes is QVO_COMPASS_NO_HEADING, so its getters report no
 * heading.
 */
#include "host/devices/services/sensors/sensors.h"

#include <cstring>

#include "host/core/callbacks/callbacks.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/os_thread/os_thread.h"

namespace {

// ---- compass ---------------------------------------------------------------------------------

struct CompassGlobals {
  int32_t record[4];  // the last heading record; the fourth word is the heading
  // Set by qvoCompassStart and cleared by qvoCompassStop; both heading getters report nothing
  // while it is 0.
  uint8_t started;
};

// May return null; every compass function checks for that and answers as if the compass were
// stopped.
CompassGlobals* compass() { return static_cast<CompassGlobals*>(qvoEdkGlobalsGet(uint32_t(QVO_COMPASS_EXT_ID))); }

// Returning 0 lets the registry load the compass under both of its names.
int32_t compassInit() { return 0; }
void compassTerminate() {}

// The order must match the header's slot order, because the game indexes the table by slot; slot 2
// is qvoCompassGetHeading, as the test calls it.
const qvoExtFunction kCompassFunctions[QVO_COMPASS_FUNCTION_COUNT] = {
    qvoExtEntry(qvoCompassStart), qvoExtEntry(qvoCompassStop), qvoExtEntry(qvoCompassGetHeading),
    qvoExtEntry(qvoCompassGetHeadingRecord)};
// Every slot's flags are zero.
const uint32_t kCompassFlags[QVO_COMPASS_FUNCTION_COUNT] = {};

// ---- location ----------------------------------------------------------------------------------

constexpr int32_t kLocationCallbackIds = 1;

// Its size, 792 bytes, is what the registry reserves through sizeof(LocationGlobals).
struct LocationGlobals {
  uint8_t reserved[791];  // room for location data; stays zero
  uint8_t started;
};

LocationGlobals* location() { return static_cast<LocationGlobals*>(qvoEdkGlobalsGet(uint32_t(QVO_LOCATION_EXT_ID))); }

// Records an error under the location extension's id, the same id the table's error slots are
// instantiated with.
constexpr auto locationFail = qvoHostExtFail<QVO_LOCATION_EXT_ID>;

// No location service here: the extension is never available.
int32_t locationInit() { return 1; }
void locationTerminate() {}

// Ten entries to fill QVO_LOCATION_FUNCTION_COUNT; qvoLocationSetFlag fills both of the last two
// slots.
const qvoExtFunction kLocationFunctions[QVO_LOCATION_FUNCTION_COUNT] = {
    qvoExtEntry(qvoLocationRegisterCallback),
    qvoExtEntry(qvoLocationUnRegisterCallback),
    qvoExtEntry(qvoHostExtGetErrorString<QVO_LOCATION_EXT_ID>),
    qvoExtEntry(qvoHostExtGetError<QVO_LOCATION_EXT_ID>),
    qvoExtEntry(qvoLocationStart),
    qvoExtEntry(qvoLocationStop),
    qvoExtEntry(qvoLocationGet),
    qvoExtEntry(qvoLocationMinusOne),
    qvoExtEntry(qvoLocationSetFlag),
    qvoExtEntry(qvoLocationSetFlag),
};
const uint32_t kLocationFlags[QVO_LOCATION_FUNCTION_COUNT] = {};

// ---- high-resolution timer ------------------------------------------------------------------

const qvoExtFunction kTimerFunctions[1] = {qvoExtEntry(qvoTimerGetUSTNanoseconds)};
// The test checks that the registry's record keeps this value as flags[0].
const uint32_t kTimerFlags[1] = {QVO_HIGH_RES_TIMER_FLAGS};

}  // namespace

// The fields are the name, the alias, the table, the table's size in bytes, the flags, init,
// terminate and the globals size.
const qvoExtBuiltin qvoCompassExtension = {QVO_COMPASS_EXT_NAME,     QVO_COMPASS_ALIAS_NAME, kCompassFunctions,
                                           sizeof kCompassFunctions, kCompassFlags,          compassInit,
                                           compassTerminate,         sizeof(CompassGlobals)};
const qvoExtBuiltin qvoLocationExtension = {QVO_LOCATION_EXT_NAME,     QVO_LOCATION_ALIAS_NAME, kLocationFunctions,
                                            sizeof kLocationFunctions, kLocationFlags,          locationInit,
                                            locationTerminate,         sizeof(LocationGlobals)};
// Has no alias, no init or terminate and no globals, so only the main name finds it.
const qvoExtBuiltin qvoHighResTimerExtension = {
    QVO_HIGH_RES_TIMER_EXT_NAME, nullptr, kTimerFunctions, sizeof kTimerFunctions, kTimerFlags, nullptr, nullptr, 0};

// Both compass names share one table; its functions use the first
// record's globals, whichever name the game asked for.
int32_t qvoCompassStart() {
  CompassGlobals* g = compass();
  // Without globals the start still reports success.
  if (!g) return 0;
  g->started = 1;
  // Resets the heading, so a restart never reports a heading from before the stop.
  g->record[3] = QVO_COMPASS_NO_HEADING;
  return 0;
}

void qvoCompassStop() {
  // Only clears the flag; the stored record stays as it was.
  if (CompassGlobals* g = compass()) g->started = 0;
}

int32_t qvoCompassGetHeading() {
  const CompassGlobals* g = compass();
  // With the only stored heading being the marker, this returns -1 both when started and when
  // stopped.
  return g && g->started ? g->record[3] : QVO_COMPASS_NO_HEADING;
}

int32_t qvoCompassGetHeadingRecord(int32_t* record) {
  const CompassGlobals* g = compass();
  // Any failed condition returns 1 and copies nothing. For example, a started compass still holds
  // -1, so the caller's {7,7,7,7} stays untouched.
  if (!g || !g->started || g->record[3] == QVO_COMPASS_NO_HEADING || !record) return 1;
  // Copies all four words, 16 bytes.
  std::memcpy(record, g->record, sizeof g->record);
  return 0;
}

int32_t qvoLocationRegisterCallback(int32_t callbackId, qvoCallback function, void* userData) {
  // Registration and removal both pass the extension id and kLocationCallbackIds, so a removal
  // matches what was registered; removal keys on the function pointer.
  return qvoEdkCallbacksRegister(QVO_LOCATION_EXT_ID, kLocationCallbackIds, callbackId, function, userData, 0);
}

int32_t qvoLocationUnRegisterCallback(int32_t callbackId, qvoCallback function) {
  return qvoEdkCallbacksUnRegister(QVO_LOCATION_EXT_ID, kLocationCallbackIds, callbackId,
                                   reinterpret_cast<const void*>(function), 0);
}

int32_t qvoLocationStart() {
  // Returns whatever qvoOSThreadInvoke returns for the lambda, which itself always returns 0.
  return qvoOSThreadInvoke([] {
    if (LocationGlobals* g = location()) g->started = 1;
    return 0;
  });
}

int32_t qvoLocationStop() {
  return qvoOSThreadInvoke([] {
    LocationGlobals* g = location();
    // A stop without a prior start, or with no globals, returns 1.
    if (!g || !g->started) return 1;
    g->started = 0;
    return 0;
  }, 1);
}

int32_t qvoLocationGet(void* record) {
  const LocationGlobals* g = location();
  // Zeroes the caller's 48 bytes, or records a parameter error for a null record, only while
  // started. When stopped it records nothing.
  if (g && g->started) {
    if (record)
      std::memset(record, 0, QVO_LOCATION_RECORD_SIZE);
    else
      locationFail(QVO_LOCATION_ERR_PARAM, "QVO_LOCATION_ERR_PARAM");
  }
  // Returns 1 on every path, even after filling the record.
  return 1;
}

int32_t qvoLocationMinusOne() { return -1; }

int32_t qvoLocationSetFlag(int32_t flag) {
  // Only 0 records an error; every flag value returns 1.
  if (flag == 0) locationFail(QVO_LOCATION_ERR_PARAM, "QVO_LOCATION_ERR_PARAM");
  return 1;
}
