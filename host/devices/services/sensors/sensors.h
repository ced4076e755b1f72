// Extensions for sensors this host does not have, and the high-resolution
// timer. qvoCompass (also Compass) is available but never gains a
// heading; qvoLocation (also Location) fails its initialisation, so it is
// unavailable. qvoHighResTimer is the host's nanosecond clock.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"

#define QVO_COMPASS_EXT_NAME "qvoCompass"
#define QVO_COMPASS_ALIAS_NAME "Compass"
#define QVO_LOCATION_EXT_NAME "qvoLocation"
#define QVO_LOCATION_ALIAS_NAME "Location"
#define QVO_HIGH_RES_TIMER_EXT_NAME "qvoHighResTimer"

enum qvoLocationErrorCode : int32_t {
  QVO_LOCATION_ERR_PARAM = 1,
};

constexpr int QVO_COMPASS_FUNCTION_COUNT = 4;
constexpr int QVO_LOCATION_FUNCTION_COUNT = 10;
constexpr int32_t QVO_COMPASS_NO_HEADING = -1;
constexpr int32_t QVO_LOCATION_RECORD_SIZE = 48;
constexpr uint32_t QVO_HIGH_RES_TIMER_FLAGS = 0x10;

// ---- qvoCompass's table, in slot order ---------------------------------------------------------
int32_t qvoCompassStart();
void qvoCompassStop();
int32_t qvoCompassGetHeading();
// 0 after copying the four words of the last heading record, else 1.
int32_t qvoCompassGetHeadingRecord(int32_t* record);

// ---- qvoLocation's table, in slot order (never reached: its init fails) -----------------
int32_t qvoLocationRegisterCallback(int32_t callbackId, qvoCallback function, void* userData);
int32_t qvoLocationUnRegisterCallback(int32_t callbackId, qvoCallback function);
int32_t qvoLocationStart();
int32_t qvoLocationStop();
int32_t qvoLocationGet(void* record);  // a 48-byte record
int32_t qvoLocationMinusOne();
int32_t qvoLocationSetFlag(int32_t flag);

// ---- the host's side -----------------------------------------------------------------------------
constexpr int32_t QVO_COMPASS_EXT_ID = qvoExtIdOf(QVO_COMPASS_EXT_NAME);
constexpr int32_t QVO_LOCATION_EXT_ID = qvoExtIdOf(QVO_LOCATION_EXT_NAME);

// The built-in extensions qvoCompass, qvoLocation (each under a second
// name too) and qvoHighResTimer.
extern const qvoExtBuiltin qvoCompassExtension;
extern const qvoExtBuiltin qvoLocationExtension;
extern const qvoExtBuiltin qvoHighResTimerExtension;
