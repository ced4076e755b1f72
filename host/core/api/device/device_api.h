// The device API (device DEVICE, id 0): properties of the machine and the
// engine, quit, pause and exit, device callbacks and the volume keys, and
// the main-loop yield, the one place where an application thread runs its
// queued callback events and due timers, does the devices' per-tick work
// and sleeps until something happens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"
#include "abi/qvo_properties.h"

struct qvoSemaphore;
struct qvoThreadRecord;

// Device callbacks: device 0 has 32 callback ids.
constexpr int32_t QVO_DEVICE_CALLBACK_IDS = 32;
enum qvoDeviceCallbackId : int32_t {
  QVO_DEVICE_CALLBACK_PAUSE = 0,
  QVO_DEVICE_CALLBACK_UNPAUSE = 1,
  QVO_DEVICE_CALLBACK_EXIT = 2,  // a quit was requested
  QVO_DEVICE_CALLBACK_VOLUME_UP = 17,
  QVO_DEVICE_CALLBACK_VOLUME_DOWN = 18,
};
// The GL device's suspend (0) and resume (1), raised by the pause handling.
constexpr int32_t QVO_GL_CALLBACK_SUSPEND = 0;
constexpr int32_t QVO_GL_CALLBACK_RESUME = 1;

// A wait without limit.
constexpr int32_t QVO_DEVICE_WAIT_FOREVER = 0x7FFFFFFF;
// A yield of 0 ms closer than this to the last full yield (process-wide)
// only runs timers and queued callbacks.
constexpr uint64_t QVO_DEVICE_FULL_YIELD_MS = 10;
// The OS thread's waits for the pause and resume acknowledges.
constexpr int32_t QVO_DEVICE_ACKNOWLEDGE_MS = 5000;

// The data of the volume-key events (ids 17 and 18).
struct qvoDeviceVolumeKeyEvent {
  uint8_t up;
  uint8_t handled;  // a callback sets it to keep the host from stepping the volumes
};

// ---- API (slots 322-341) ------------------------------------------------------------------
// Properties 0-34; one without a value records DEVICE PARAM and answers -1
// (or the empty text). Texts stay valid until the calling thread's next
// qvoDeviceGetString.
int32_t qvoDeviceGetInt(int32_t property);
const char* qvoDeviceGetString(int32_t property);
// Only property 15, the exit code of this run, can be set: 0, else 1.
int32_t qvoDeviceSetInt(int32_t property, int32_t value);
// Sets the exit code and leaves: the other application threads are
// cancelled and, on the engine thread, the game's main is left.
void qvoDeviceExit(int32_t code);

void qvoDeviceRequestQuit();
uint8_t qvoDeviceCheckQuitRequest();   // false while the device core is not running
uint8_t qvoDeviceCheckPauseRequest();  // true once per handled pause

// The current ms clock. A negative `ms` only checks for a pending pause or
// suspend; QVO_DEVICE_WAIT_FOREVER waits until something ends the yield.
uint64_t qvoDeviceYield(int32_t ms);
// Yields until an event is delivered to the thread (0: without limit).
void qvoDeviceYieldUntilEvent(int32_t ms);
// Ends the calling thread's yield (from a callback) or its next wait.
void qvoDeviceUnYield();

int32_t qvoDeviceRegister(int32_t id, qvoCallback function, void* userData);
int32_t qvoDeviceUnRegister(int32_t id, qvoCallback function);

void qvoDeviceBacklightOn();
uint8_t qvoDeviceNetworkCheckStart();
uint8_t qvoDeviceNetworkCheckStop();

// ---- host-internal ---------------------------------------------------------------------------
// One wait of the yield: a pending pause is handled, then the thread sleeps
// on its wake semaphore until `now` + `waitMs` (API lock released).
void qvoDeviceWaitForEvent(uint64_t now, int32_t waitMs);
// Sleeps `ms` on an application thread; wake-ups only shorten one wait.
// Queued callback events do not run meanwhile.
void qvoDeviceSleep(int32_t ms);
// The extension kit's sleep (API slot 543): 1 on a thread that is no
// application thread, which has nothing to sleep with; else qvoDeviceSleep
// and 0.
int32_t qvoEdkThreadSleep(int32_t ms);
// The devices' per-tick work, in order: sockets, sound mixer, vibration,
// camera, sound recording.
void qvoDeviceTick(uint64_t now);
// `waitMs` shortened to the quit deadline; 0 when the quit is requested now.
int32_t qvoDeviceCheckQuitTimer(uint64_t now, int32_t waitMs);
// The loader, just before the game's main: a configured quit-after time
// becomes a deadline. 0.
int qvoDeviceArmQuitTimer();
// The quit-after time of the debug settings: the larger of SysQuitAfterTime
// and AutoStop (section qvo) in ms, -1 when neither is set. The Debug
// device's settings read it too.
int32_t qvoDeviceQuitAfterTimeSetting();

// The OS thread's side of the pause handshake (main window): true when the
// request changed anything. With `wait` it waits at most 5000 ms for the
// application's acknowledge.
bool qvoDeviceRequestPause(bool wait);
bool qvoDeviceRequestResume(bool wait);
// The application thread's side.
void qvoDeviceHandlePause();
void qvoDeviceWaitWhilePaused();  // also the pause hand-off of a thread that ends
void qvoDeviceSuspendMedia();
void qvoDeviceResumeMedia();
void qvoDevicePauseMediaDevices();
void qvoDeviceResumeMediaDevices();
bool qvoDevicePausePending();

// The keyboard's volume keys.
void qvoDeviceVolumeKey(bool up);
int32_t qvoDeviceVolumeStep(int32_t device, int32_t id, void* systemData, int32_t instance, int32_t result,
                            void* userData);

int32_t qvoDeviceGetScreenRotation();  // 0-3
const char* qvoDeviceSdkVersionText();

// The language number of a locale text ("de_DE" -> 3; 0 when unknown).
int32_t qvoDeviceLanguageOfLocale(const char* locale);

// ---- the yield's clock and sleep ----------------------------------------------------------------
// The clock and the sleep of the yield and its waits. `waitWake` waits on
// the wake semaphore (timeoutMs -1: no limit), `waitWakeUntil` until the
// clock `now` reads `untilMs`; each returns 0 when woken, 1 on time-out.
// A timed wait ends at a deadline on the clock, not after a time counted
// from whenever the sleep began: a frame loop that sleeps out the rest of
// its frame, measured in whole milliseconds, then wakes as the frame's
// last millisecond ends, not up to a millisecond past it, and its frames
// keep an even pace.
struct qvoDeviceWaitPlatform {
  uint64_t (*now)();
  int (*waitWake)(qvoSemaphore* wake, int32_t timeoutMs);
  int (*waitWakeUntil)(qvoSemaphore* wake, uint64_t untilMs);
};

// The full path of the host executable: 0, or 1 when it is not known.
int qvoDeviceGetModulePath(char* buffer, size_t size);
