// The fake host's services for the application loop and the GL view: the
// pointer (registrations, position, multi-touch switch), the keyboard's
// events, the accelerometer, the quit request, the per-pass update
// counters, and qvoDeviceYield with a queue of events that it runs as the
// host runs queued callbacks: on the calling thread, inside the yield.
// A yield runs the events that are due, then lets its milliseconds pass
// on both clocks (qvoTimerGetMs and qvoTimerGetUTC).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "abi/qvo_abi.h"

namespace qkfake {

class FakeApp {
 public:
  static FakeApp& get();
  // Called by FakeHost::reset.
  void reset();

  // ---- qvoDeviceYield ----
  std::vector<int32_t> yields;  // the milliseconds of every call, in order
  // Runs inside the first yield made when the clock reads `atMs` or later.
  void atYield(std::function<void()> event, int64_t atMs = 0);
  // Runs inside every yield, after the due events.
  std::function<void(int32_t milliseconds)> onYield;
  // The milliseconds of the calls made since the `from`-th one.
  std::vector<int32_t> yieldsSince(size_t from) const;

  // ---- quit ----
  bool quitRequested = false;  // qvoDeviceCheckQuitRequest
  int quitRequests = 0;        // qvoDeviceRequestQuit calls

  // ---- per-pass updates ----
  int keyboardUpdates = 0;
  int pointerUpdates = 0;

  // ---- pointer ----
  int32_t multiTouch = 0;  // qvoPointerGetInt (4)
  int32_t pointerX = 0, pointerY = 0;
  struct Registration {
    qvoCallback function;
    void* userData;
  };
  std::map<int32_t, Registration> pointer;  // by callback id
  // The records of Part-style pointer events to the registered callback of
  // their id (0 button, 1 motion, 2 touch, 3 touch motion); a missing
  // registration fails the test.
  void button(int32_t button, int32_t pressed, int32_t x, int32_t y);
  void motion(int32_t x, int32_t y);
  void touch(int32_t id, int32_t pressed, int32_t x, int32_t y);
  void touchMotion(int32_t id, int32_t x, int32_t y);
  // Keyboard callbacks 0 ({code, pressed}) and 1 (a 16-bit character).
  void key(int32_t code, int32_t pressed);
  void character(uint16_t character);
  // Device callback 0 (paused) or 1 (resumed) to its registrations.
  void device(int32_t id);

  // ---- accelerometer ----
  bool accelerometerOn = false;
  int32_t accelerometerStartResult = 0;
  int accelerometerStarts = 0, accelerometerStops = 0;
  int32_t accelerometerX = 0, accelerometerY = 0, accelerometerZ = -1000;
  std::vector<char> accelerometerReads;  // 'X', 'Y', 'Z' in the order asked

 private:
  FakeApp() = default;
  friend uint64_t fakeDeviceYield(int32_t);
  struct Event {
    int64_t atMs;
    std::function<void()> run;
  };
  std::deque<Event> events_;
};

}  // namespace qkfake
