/*
 * Tests the pointer device through its host API. Input arrives the way window messages do, from a
 * separate OS thread (move, button). The game side reads state through hostCall and runs queued
 * callbacks with yieldAndTake, which returns the strings the recording callbacks wrote. Button
 * states latch at qvoPointerUpdate and clear at the next update. The InputTest base supplies a
 * 320x480 surface and starts the input subsystems before each test.
 */
#include <gtest/gtest.h>

#include "host/boot/subsystem_start.h"
#include "host/devices/input/test/input_test_support.h"
#include "host/devices/input/test/input_access.h"

namespace input_test {
namespace {

// Registers the key, char, button and motion callbacks after the base has started the subsystems,
// so every test sees its button and motion events.
class Pointer : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    registerAll();
  }
};

// The thread is joined before returning, so the device has taken the motion by the time the next
// line runs.
void move(int32_t x, int32_t y) {
  onOSThread([=] { qvoPointerOnMotion(x, y); });
}
// The default -1 coordinates produce events at the last known position: 70,80 in the wheel test,
// and 0,0 when nothing has moved.
void button(int32_t which, int32_t down, int32_t x = -1, int32_t y = -1) {
  onOSThread([=] { qvoPointerOnButton(which, down, x, y); });
}
// Latches everything queued since the previous update into the readable state.
int32_t updatePointer() { return hostCall([] { return qvoPointerUpdate(); }); }
int32_t pointerState(int32_t which) { return hostCall([which] { return qvoPointerGetState(which); }); }
// Reads x and y in two separate host calls.
std::pair<int32_t, int32_t> position() {
  return {hostCall([] { return qvoPointerGetX(); }), hostCall([] { return qvoPointerGetY(); })};
}

// A press and a release between two updates latch PRESSED|RELEASED without DOWN, because the
// button ends up. Touch 0 reports the same state. The motion event comes first because 30,40
// differs from the starting origin.
TEST_F(Pointer, AClickBetweenTwoUpdates) {
  button(QVO_POINTER_BUTTON_LEFT, 1, 30, 40);
  button(QVO_POINTER_BUTTON_LEFT, 0, 30, 40);
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_LEFT), 0) << "nothing before the update";
  updatePointer();
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_LEFT), QVO_INPUT_PRESSED | QVO_INPUT_RELEASED);
  EXPECT_EQ(hostCall([] { return qvoPointerGetTouchState(0); }), QVO_INPUT_PRESSED | QVO_INPUT_RELEASED);
  updatePointer();
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_LEFT), 0);
  EXPECT_EQ(yieldAndTake(), (Events{"motion 30 40", "button 0 1 30 40", "button 0 0 30 40"}));
}

// A second press while the button is down sends no event. After the first update the state is
// DOWN|PRESSED; the next update leaves only DOWN.
TEST_F(Pointer, AHeldButtonPressedAgainSendsNothing) {
  button(QVO_POINTER_BUTTON_RIGHT, 1, 5, 5);
  button(QVO_POINTER_BUTTON_RIGHT, 1, 5, 5);
  updatePointer();
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_RIGHT), QVO_INPUT_DOWN | QVO_INPUT_PRESSED);
  updatePointer();
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_RIGHT), QVO_INPUT_DOWN);
  EXPECT_EQ(yieldAndTake(), (Events{"motion 5 5", "button 1 1 5 5"}));
}

// Each wheel step is a press and a release at the current position. The last press leaves
// wheel-down DOWN, with both edges from the steps still latched.
TEST_F(Pointer, AWheelStepIsAPressAndAReleaseAtTheCurrentPosition) {
  move(70, 80);
  button(QVO_POINTER_BUTTON_WHEEL_UP, 1);
  button(QVO_POINTER_BUTTON_WHEEL_UP, 0);
  button(QVO_POINTER_BUTTON_WHEEL_DOWN, 1);
  button(QVO_POINTER_BUTTON_WHEEL_DOWN, 0);
  button(QVO_POINTER_BUTTON_WHEEL_DOWN, 1);  // a second step: pressed again
  updatePointer();
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_WHEEL_UP), QVO_INPUT_PRESSED | QVO_INPUT_RELEASED);
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_WHEEL_DOWN), QVO_INPUT_DOWN | QVO_INPUT_PRESSED | QVO_INPUT_RELEASED);
  EXPECT_EQ(yieldAndTake(), (Events{"motion 70 80", "button 3 1 70 80", "button 3 0 70 80", "button 4 1 70 80",
                                    "button 4 0 70 80", "button 4 1 70 80"}));
}

// No earlier move has happened, so the release reports the origin and no motion event precedes it.
TEST_F(Pointer, AReleaseIsARelease) {
  // Specified as such: an up without a down still latches released.
  button(QVO_POINTER_BUTTON_MIDDLE, 0);
  updatePointer();
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_MIDDLE), QVO_INPUT_RELEASED);
  EXPECT_EQ(yieldAndTake(), (Events{"button 2 0 0 0"}));
}

// A motion event is sent only when the position changes, so the repeated 10,20 and the press at
// 10,20 add no second motion.
TEST_F(Pointer, TheSamePositionTwiceSendsOneMotion) {
  move(10, 20);
  move(10, 20);
  button(QVO_POINTER_BUTTON_LEFT, 1, 10, 20);
  EXPECT_EQ(yieldAndTake(), (Events{"motion 10 20", "button 0 1 10 20"}));
}

// With capping on, coordinates clamp to width-1 and height-1 of the 320x480 surface. For example,
// 400,500 reads 319,479 and 320,479 reads 319,479. With "0" or no setting, values pass through
// unchanged.
TEST_F(Pointer, PositionsAreCappedToTheSurfaceOnlyWhenAsked) {
  struct Case {
    const char* cap;  // null: the setting is absent
    int32_t x, y;
    std::pair<int32_t, int32_t> read;
  } cases[] = {
      {"1", 400, 500, {319, 479}},
      {"1", 320, 479, {319, 479}},
      {"1", 319, 0, {319, 0}},
      {"0", 400, 500, {400, 500}},
      {nullptr, 400, 500, {400, 500}},
  };
  for (const Case& c : cases) {
    // Clears any "1" left by an earlier case, so the null case really has no setting.
    freshSettings();
    if (c.cap) setting("PointCapTouchArea", c.cap);
    // The pointer reads the setting when it starts, so it has to restart for the new value to
    // apply.
    restart(QVO_SUBSYSTEM_POINTER);
    move(c.x, c.y);
    updatePointer();
    EXPECT_EQ(position(), c.read) << (c.cap ? c.cap : "absent") << " " << c.x << "," << c.y;
  }
}

TEST_F(Pointer, WithoutASurfaceThereIsNothingToCapTo) {
  // A null source restores the default size source, which has no surface to report here, so
  // 400,500 comes through unclamped.
  qvoInputTestAccess::SetSurfaceSizeSource(nullptr);  // the drawing surface, which is not started here
  setting("PointCapTouchArea", "1");
  restart(QVO_SUBSYSTEM_POINTER);
  move(400, 500);
  updatePointer();
  EXPECT_EQ(position(), std::make_pair(400, 500));
}

// Before the first update, the getters follow each move directly. After it, the position changes
// only at updates, and touch 0 reports the same coordinates.
TEST_F(Pointer, BeforeTheFirstUpdateThePositionFollowsEveryMove) {
  move(1, 2);
  EXPECT_EQ(position(), std::make_pair(1, 2));
  move(3, 4);
  EXPECT_EQ(position(), std::make_pair(3, 4));
  updatePointer();
  move(5, 6);
  EXPECT_EQ(position(), std::make_pair(3, 4)) << "after it, only updates move it";
  updatePointer();
  EXPECT_EQ(position(), std::make_pair(5, 6));
  EXPECT_EQ(hostCall([] { return qvoPointerGetTouchX(0); }), 5);
  EXPECT_EQ(hostCall([] { return qvoPointerGetTouchY(0); }), 6);
}

// A captured mouse dragged left of or above the window has negative client
// coordinates in the message's 16-bit words.
TEST_F(Pointer, NegativeClientCoordinatesReadAsZero) {
  // Capping is on, so the negative coordinates clamp to zero. The earlier move to 100,100 ensures
  // the 0,0 read comes from this move and not from the starting origin.
  setting("PointCapTouchArea", "1");
  restart(QVO_SUBSYSTEM_POINTER);
  move(100, 100);
  move(0xFFFB, 0xFFFF);  // (-5, -1)
  updatePointer();
  EXPECT_EQ(position(), std::make_pair(0, 0));
}

// On the 320x480 surface, 10,20 turns as follows: rotation 1 gives 20, 319-10=309; rotation 2
// gives 319-10=309, 479-20=459; rotation 3 gives 479-20=459, 10.
TEST_F(Pointer, PositionsTurnWithTheScreen) {
  struct Case {
    int32_t rotation;
    std::pair<int32_t, int32_t> read;
  } cases[] = {{0, {10, 20}}, {1, {20, 309}}, {2, {309, 459}}, {3, {459, 10}}};
  for (const Case& c : cases) {
    // The value is static so the hook's captureless lambda can read it.
    static int32_t s_rotation;
    s_rotation = c.rotation;
    qvoDeviceHooksGet().surfaceEffectiveRotation = [] { return s_rotation; };
    // Makes the next move to 10,20 differ from the position the previous case left.
    move(0, 0);
    move(10, 20);
    updatePointer();
    EXPECT_EQ(position(), c.read) << c.rotation;
  }
}

// Releasing all buttons sends a held button up at the origin, with a motion to 0,0 first. A second
// call finds nothing down and sends nothing.
TEST_F(Pointer, LeavingWithAButtonDownReleasesItAtTheOrigin) {
  button(QVO_POINTER_BUTTON_LEFT, 1, 50, 60);
  updatePointer();
  // Discards the press and motion events so that only the release events are checked.
  yieldAndTake();
  onOSThread([] { qvoPointerReleaseAll(); });
  updatePointer();
  EXPECT_EQ(pointerState(QVO_POINTER_BUTTON_LEFT), QVO_INPUT_RELEASED);
  EXPECT_EQ(position(), std::make_pair(0, 0));
  EXPECT_EQ(yieldAndTake(), (Events{"motion 0 0", "button 0 0 0 0"}));
  onOSThread([] { qvoPointerReleaseAll(); });
  EXPECT_TRUE(yieldAndTake().empty()) << "nothing latched down any more";
}

// A single mouse has only touch 0 and a limited set of buttons. Properties 0, 2 and 3 read 1, and
// multi-touch reads 0. Property 5 or -1 returns -1 with a parameter failure, a set of property 0
// or 4 returns 1 with a parameter failure, and callback id 4 is a caller error.
TEST_F(Pointer, TouchesAndPropertiesOfASingleMouse) {
  move(7, 8);
  updatePointer();
  struct Case {
    const char* name;
    int32_t (*call)();
    int32_t result;
    DeviceError error;
  } cases[] = {
      {"touch 1 state", [] { return qvoPointerGetTouchState(1); }, QVO_POINTER_NO_SUCH_BUTTON, {0, 0, ""}},
      {"touch 1 x", [] { return qvoPointerGetTouchX(1); }, 0, {0, 0, ""}},
      {"touch 1 y", [] { return qvoPointerGetTouchY(1); }, 0, {0, 0, ""}},
      {"touch 0 x", [] { return qvoPointerGetTouchX(0); }, 7, {0, 0, ""}},
      {"button 7", [] { return qvoPointerGetState(7); }, QVO_POINTER_NO_SUCH_BUTTON, {0, 0, ""}},
      {"button -1", [] { return qvoPointerGetState(-1); }, QVO_POINTER_NO_SUCH_BUTTON, {0, 0, ""}},
      {"available", [] { return qvoPointerGetInt(0); }, 1, {0, 0, ""}},
      {"property 2", [] { return qvoPointerGetInt(2); }, 1, {0, 0, ""}},
      {"property 3", [] { return qvoPointerGetInt(3); }, 1, {0, 0, ""}},
      {"multi-touch", [] { return qvoPointerGetInt(QVO_POINTER_MULTI_TOUCH_AVAILABLE); }, 0, {0, 0, ""}},
      {"property 5", [] { return qvoPointerGetInt(5); }, -1, {QVO_POINTER_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {"property -1", [] { return qvoPointerGetInt(-1); }, -1, {QVO_POINTER_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {"set property 0", [] { return qvoPointerSetInt(0, 1); }, 1, {QVO_POINTER_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {"set property 4", [] { return qvoPointerSetInt(4, 0); }, 1, {QVO_POINTER_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {"register id 4", [] { return qvoPointerRegister(4, onButton, nullptr); }, 1,
       {QVO_POINTER_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid callback ID"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall(c.call), c.result) << c.name;
    // Reading the error also clears it, so each case starts with no error recorded.
    const DeviceError error = takeDeviceError(QVO_DEVICE_POINTER);
    EXPECT_EQ(error.code, c.error.code) << c.name;
    // Severity is compared only when an error is expected.
    if (c.error.code) {
      EXPECT_EQ(error.severity, c.error.severity) << c.name;
    }
  }
}

// Any nonzero value hides the cursor and 0 shows it, counted like a display count. From 1, two
// hides reach 0, and two shows are needed to get back to 1. A show made ahead keeps the cursor
// shown through one hide. The final set(0) undoes the last hide.
TEST_F(Pointer, CursorHidesNestLikeADisplayCount) {
  auto shown = [] { return hostCall([] { return qvoPointerGetInt(QVO_POINTER_CURSOR); }); };
  auto set = [](int32_t value) { return hostCall([value] { return qvoPointerSetInt(QVO_POINTER_CURSOR, value); }); };
  ASSERT_EQ(shown(), 1);
  EXPECT_EQ(set(1), 0);
  EXPECT_EQ(set(7), 0);
  EXPECT_EQ(shown(), 0);
  set(0);
  EXPECT_EQ(shown(), 0) << "two hides need two shows";
  set(0);
  EXPECT_EQ(shown(), 1);
  set(0);
  set(1);
  EXPECT_EQ(shown(), 1) << "a show ahead keeps it shown through one hide";
  set(1);
  EXPECT_EQ(shown(), 0);
  set(0);
}

TEST_F(Pointer, UnRegisteredCallbacksGetNothing) {
  // With motion unregistered, the move to 9,9 that the press carries produces only the button
  // event.
  ASSERT_EQ(hostCall([] { return qvoPointerUnRegister(QVO_POINTER_CALLBACK_MOTION, onMotion); }), 0);
  button(QVO_POINTER_BUTTON_LEFT, 1, 9, 9);
  EXPECT_EQ(yieldAndTake(), (Events{"button 0 1 9 9"}));
}

// After a stop, the mouse reports disabled. Coordinate reads return 0 and record UNAVAIL; update,
// the state reads and "available" record nothing; property 2 still reads 1. Callbacks registered
// in a later start are gone again after the next stop, so input afterwards reaches no callback.
TEST_F(Pointer, AStoppedPointerAnswersAsTheDeviceSays) {
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_POINTER);
  EXPECT_FALSE(qvoPointerMouseEnabled());
  const DeviceError unavailable{QVO_POINTER_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, ""};
  const DeviceError none{0, 0, ""};
  struct Case {
    const char* name;
    int32_t (*call)();
    int32_t result;
    bool records;
  } cases[] = {
      {"update", [] { return qvoPointerUpdate(); }, 1, false},
      {"x", [] { return qvoPointerGetX(); }, 0, true},
      {"y", [] { return qvoPointerGetY(); }, 0, true},
      {"touch x", [] { return qvoPointerGetTouchX(0); }, 0, true},
      {"touch y", [] { return qvoPointerGetTouchY(0); }, 0, true},
      {"state", [] { return qvoPointerGetState(0); }, 0, false},
      {"state 7", [] { return qvoPointerGetState(7); }, 0, false},
      {"touch state", [] { return qvoPointerGetTouchState(0); }, 0, false},
      {"available", [] { return qvoPointerGetInt(0); }, 0, false},
      {"property 2", [] { return qvoPointerGetInt(2); }, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall(c.call), c.result) << c.name;
    EXPECT_EQ(takeDeviceError(QVO_DEVICE_POINTER), c.records ? unavailable : none) << c.name;
  }
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_POINTER), 0);
  ASSERT_EQ(hostCall([] { return qvoPointerRegister(QVO_POINTER_CALLBACK_BUTTON, onButton, nullptr); }), 0);
  ASSERT_EQ(hostCall([] { return qvoPointerRegister(QVO_POINTER_CALLBACK_MOTION, onMotion, nullptr); }), 0);
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_POINTER);
  button(QVO_POINTER_BUTTON_LEFT, 1, 3, 3);
  move(4, 4);
  EXPECT_TRUE(yieldAndTake().empty());
}

TEST_F(Pointer, TheStopRemovesTheGamesRegistrations) {
  // The stop drops the callbacks the fixture registered. A new start without registering again
  // leaves the press unrecorded.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_POINTER);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_POINTER), 0);
  button(QVO_POINTER_BUTTON_LEFT, 1, 3, 3);
  EXPECT_TRUE(yieldAndTake().empty());
}

}  // namespace
}  // namespace input_test
