/*
 * Fake host functions for the application loop. Each one reads or changes fields of the single
 * FakeApp, so a test sets those fields beforehand and checks the counters and logs afterwards.
 * addAppFunctions maps slot names to these functions for the fake's record. fakeDeviceYield runs
 * the queued events that are due, then the onYield hook, and only then moves both host clocks on.
 * The event senders build a small record and call the registered callback directly, and a missing
 * registration fails the current test.
 */
#include "module/engine/test/fake_host_app.h"

#include <gtest/gtest.h>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

FakeApp& app() { return FakeApp::get(); }

// Looks the callback up by id and calls it with the record and its user data. An unregistered id
// adds a non-fatal gtest failure naming the event and returns without calling anything.
void send(const std::map<int32_t, FakeApp::Registration>& registrations, int32_t id, void* record, const char* what) {
  auto it = registrations.find(id);
  if (it == registrations.end()) {
    ADD_FAILURE() << what << " sent with no callback " << id << " registered";
    return;
  }
  it->second.function(record, it->second.userData);
}

// Checking does not clear the flag, so every later check also reports 1 until the flag is set
// false or reset runs.
uint8_t deviceCheckQuitRequest() { return app().quitRequested ? 1 : 0; }
void deviceRequestQuit() {
  ++app().quitRequests;
  app().quitRequested = true;
}

// These counters only count calls, and both functions report success (0).
int32_t keyboardUpdate() {
  ++app().keyboardUpdates;
  return 0;
}
int32_t pointerUpdate() {
  ++app().pointerUpdates;
  return 0;
}
// Only the multi-touch property has an answer; every other property reads 0.
int32_t pointerGetInt(int32_t property) {
  return property == QVO_POINTER_MULTI_TOUCH_AVAILABLE ? app().multiTouch : 0;
}
int32_t pointerGetX() { return app().pointerX; }
int32_t pointerGetY() { return app().pointerY; }
int32_t pointerRegister(int32_t id, qvoCallback function, void* userData) {
  app().pointer[id] = {function, userData};
  return 0;
}
// Fails with 1 when the id has no registration or was registered with a different function, and
// the entry is left in place. The user data is not compared.
int32_t pointerUnRegister(int32_t id, qvoCallback function) {
  auto it = app().pointer.find(id);
  if (it == app().pointer.end() || it->second.function != function) return 1;
  app().pointer.erase(it);
  return 0;
}

// A nonzero accelerometerStartResult makes the start fail: the call is still counted, but the
// sensor stays off.
int32_t accelerometerStart() {
  ++app().accelerometerStarts;
  if (app().accelerometerStartResult == 0) app().accelerometerOn = true;
  return app().accelerometerStartResult;
}
void accelerometerStop() {
  ++app().accelerometerStops;
  app().accelerometerOn = false;
}
// Logs each axis read even while the sensor is stopped. A stopped sensor reads 0 on every axis, so
// the default Z of -1000 shows only after a successful start.
int32_t accelerometerRead(char axis, int32_t value) {
  app().accelerometerReads.push_back(axis);
  return app().accelerometerOn ? value : 0;
}
int32_t accelerometerGetX() { return accelerometerRead('X', app().accelerometerX); }
int32_t accelerometerGetY() { return accelerometerRead('Y', app().accelerometerY); }
int32_t accelerometerGetZ() { return accelerometerRead('Z', app().accelerometerZ); }

}  // namespace

uint64_t fakeDeviceYield(int32_t milliseconds) {
  FakeApp& a = app();
  a.yields.push_back(milliseconds);
  // Events may queue further events; those wait for the next yield.
  std::deque<FakeApp::Event> due;
  // Due events are moved out before any of them runs, so an event queued by a running event waits
  // for a later yield even if it is already due. For example, at nowMs 100 an event at 50 runs now
  // and one at 150 stays queued.
  for (auto it = a.events_.begin(); it != a.events_.end();) {
    if (it->atMs <= host().nowMs) {
      due.push_back(std::move(*it));
      it = a.events_.erase(it);
    } else {
      ++it;
    }
  }
  for (FakeApp::Event& event : due) event.run();
  if (a.onYield) a.onYield(milliseconds);
  // The clocks move after the events and onYield have run, so those see the time the yield began.
  // A yield of 16 at nowMs 100 runs events due by 100 and leaves both clocks 16 later.
  host().nowMs += milliseconds;
  host().utcMs += milliseconds;
  return 0;
}

FakeApp& FakeApp::get() {
  // The instance is never destroyed, and reset reuses it in place.
  static FakeApp* instance = new FakeApp;
  return *instance;
}

// Replaces every field with a fresh object's defaults, including the event queue and
// registrations.
void FakeApp::reset() { *this = FakeApp(); }

// With the default atMs of 0, the event runs at the next yield whenever the clock reads 0 or more.
void FakeApp::atYield(std::function<void()> event, int64_t atMs) { events_.push_back({atMs, std::move(event)}); }

// Returns an empty list when from is at or past the end. With five yields, yieldsSince(3) gives
// the last two.
std::vector<int32_t> FakeApp::yieldsSince(size_t from) const {
  return from < yields.size() ? std::vector<int32_t>(yields.begin() + from, yields.end()) : std::vector<int32_t>{};
}

// Pointer records are int32 arrays in parameter order, and the callback id selects the event kind.
void FakeApp::button(int32_t button, int32_t pressed, int32_t x, int32_t y) {
  int32_t record[4] = {button, pressed, x, y};
  send(pointer, 0, record, "a button event");
}
void FakeApp::motion(int32_t x, int32_t y) {
  int32_t record[2] = {x, y};
  send(pointer, 1, record, "a motion event");
}
void FakeApp::touch(int32_t id, int32_t pressed, int32_t x, int32_t y) {
  int32_t record[4] = {id, pressed, x, y};
  send(pointer, 2, record, "a touch event");
}
void FakeApp::touchMotion(int32_t id, int32_t x, int32_t y) {
  int32_t record[3] = {id, x, y};
  send(pointer, 3, record, "a touch motion event");
}

void FakeApp::key(int32_t code, int32_t pressed) {
  int32_t record[2] = {code, pressed};
  std::map<int32_t, Registration> keyboard;
  // Keyboard registrations live on FakeHost with their own Registration type, so they are copied
  // into FakeApp's form for send.
  for (const auto& [id, r] : host().keyboard) keyboard[id] = {r.function, r.userData};
  send(keyboard, 0, record, "a key event");
}
void FakeApp::character(uint16_t character) {
  // The character goes as a single 16-bit value, not as an int32 record.
  uint16_t record[1] = {character};
  std::map<int32_t, Registration> keyboard;
  for (const auto& [id, r] : host().keyboard) keyboard[id] = {r.function, r.userData};
  send(keyboard, 1, record, "a character event");
}

void FakeApp::device(int32_t id) {
  // The registrations are kept with the GL mode's services.
  const std::vector<GLRegistration> list = FakeGL::get().deviceEvents[id];
  // The list was copied from FakeGL, so a callback that changes the registrations does not disturb
  // the loop. Looking up with [] adds an empty entry for an unknown id. Each callback gets a null
  // record.
  if (list.empty()) ADD_FAILURE() << "device event " << id << " sent with no callback registered";
  for (const GLRegistration& r : list) r.function(nullptr, r.userData);
}

// Adds the app slots to the name-to-function map the record is built from, overwriting any entry
// of the same name.
void addAppFunctions(std::map<std::string, void*>& functions) {
  functions["qvoDeviceYield"] = reinterpret_cast<void*>(fakeDeviceYield);
  functions["qvoDeviceCheckQuitRequest"] = reinterpret_cast<void*>(deviceCheckQuitRequest);
  functions["qvoDeviceRequestQuit"] = reinterpret_cast<void*>(deviceRequestQuit);
  functions["qvoKeyboardUpdate"] = reinterpret_cast<void*>(keyboardUpdate);
  functions["qvoPointerUpdate"] = reinterpret_cast<void*>(pointerUpdate);
  functions["qvoPointerGetInt"] = reinterpret_cast<void*>(pointerGetInt);
  functions["qvoPointerGetX"] = reinterpret_cast<void*>(pointerGetX);
  functions["qvoPointerGetY"] = reinterpret_cast<void*>(pointerGetY);
  functions["qvoPointerRegister"] = reinterpret_cast<void*>(pointerRegister);
  functions["qvoPointerUnRegister"] = reinterpret_cast<void*>(pointerUnRegister);
  functions["qvoAccelerometerStart"] = reinterpret_cast<void*>(accelerometerStart);
  functions["qvoAccelerometerStop"] = reinterpret_cast<void*>(accelerometerStop);
  functions["qvoAccelerometerGetX"] = reinterpret_cast<void*>(accelerometerGetX);
  functions["qvoAccelerometerGetY"] = reinterpret_cast<void*>(accelerometerGetY);
  functions["qvoAccelerometerGetZ"] = reinterpret_cast<void*>(accelerometerGetZ);
}

}  // namespace qkfake
