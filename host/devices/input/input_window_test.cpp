// Input as the main window's procedure receives it, on a thread standing
// in for the OS thread, reaching callbacks the game registered through the
// API, inside the game's yield.
#include <gtest/gtest.h>

#include "host/boot/subsystem_start.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_messages.h"
#include "host/devices/input/test/input_test_support.h"

namespace input_test {
namespace {

qvoWindow const kMainWindow = reinterpret_cast<qvoWindow>(uintptr_t{0x5100});

constexpr intptr_t kScanCode5 = 0x06 << 16;
constexpr intptr_t kKeyUpFlags = intptr_t(QVO_KF_REPEAT | QVO_KF_UP);

struct Message {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// The messages, in order, through the window procedure on the stand-in OS thread.
void send(std::initializer_list<Message> messages) {
  std::vector<Message> list(messages);
  onOSThread([&list] {
    for (const Message& m : list) qvoMainWndProc(kMainWindow, m.message, m.wParam, m.lParam);
  });
}

class InputThroughTheWindow : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    registerAll();
    ASSERT_EQ(hostCall([] { return qvoKeyboardSetInt(QVO_KEYBOARD_CHAR_INPUT, 1); }), 0);
  }
};

TEST_F(InputThroughTheWindow, KeysCharactersAndClicksReachTheGameInOrderInsideItsYield) {
  send({
      {QVO_WM_KEYDOWN, '5', 1 | kScanCode5},
      {QVO_WM_CHAR, '5', 1},
      {QVO_WM_KEYDOWN, '5', 1 | kScanCode5 | intptr_t(QVO_KF_REPEAT)},  // auto-repeat
      {QVO_WM_CHAR, '5', 2},                                             // two repeats in one message
      {QVO_WM_KEYUP, '5', 1 | kScanCode5 | kKeyUpFlags},
      {QVO_WM_MOUSEMOVE, 0, qvoMakeLParam(120, 45)},
      {QVO_WM_LBUTTONDOWN, QVO_MK_LBUTTON, qvoMakeLParam(121, 46)},
      {QVO_WM_LBUTTONUP, 0, qvoMakeLParam(121, 46)},
      {QVO_WM_MOUSEWHEEL, uintptr_t(uint16_t(QVO_WHEEL_DELTA)) << 16, qvoMakeLParam(500, 500)},
  });
  EXPECT_TRUE(takeEvents().empty()) << "nothing runs outside the yield";
  EXPECT_EQ(yieldAndTake(), (Events{"key 18 1", "key 200 1", "char 53", "char 53", "char 53", "key 18 0",
                                    "key 200 0", "motion 120 45", "motion 121 46", "button 0 1 121 46",
                                    "button 0 0 121 46", "button 3 1 121 46", "button 3 0 121 46"}));

  // Each update latches what came since the one before.
  hostCall([] { return qvoKeyboardUpdate() | qvoPointerUpdate(); });
  const int32_t tap = QVO_INPUT_PRESSED | QVO_INPUT_RELEASED;
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetState(qvoKey5); }), tap);
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetState(qvoKeyAbsGameA); }), tap);
  EXPECT_EQ(hostCall([] { return qvoPointerGetState(QVO_POINTER_BUTTON_LEFT); }), tap);
  EXPECT_EQ(hostCall([] { return qvoPointerGetState(QVO_POINTER_BUTTON_WHEEL_UP); }), tap);
  EXPECT_EQ(hostCall([] { return qvoPointerGetX(); }), 121);
  EXPECT_EQ(hostCall([] { return qvoPointerGetY(); }), 46);
  std::string typed;
  for (uint16_t c; (c = hostCall([] { return qvoKeyboardGetChar(); })) != QVO_KEYBOARD_NO_CHAR;) typed += char(c);
  EXPECT_EQ(typed, "555");

  hostCall([] { return qvoKeyboardUpdate() | qvoPointerUpdate(); });
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetState(qvoKey5); }), 0);
  EXPECT_EQ(hostCall([] { return qvoPointerGetState(QVO_POINTER_BUTTON_LEFT); }), 0);
}

TEST_F(InputThroughTheWindow, LosingTheFocusLetsGoOfHeldKeysAndButtons) {
  send({
      {QVO_WM_KEYDOWN, QVO_VK_CONTROL, 1 | 0x1D << 16 | intptr_t(QVO_KF_EXTENDED)},
      {QVO_WM_RBUTTONDOWN, QVO_MK_RBUTTON, qvoMakeLParam(10, 10)},
  });
  hostCall([] { return qvoKeyboardUpdate() | qvoPointerUpdate(); });
  EXPECT_EQ(yieldAndTake(), (Events{"key 100 1", "motion 10 10", "button 1 1 10 10"}));

  send({{QVO_WM_KILLFOCUS, 0, 0}});
  EXPECT_EQ(yieldAndTake(), (Events{"key 100 0", "motion 0 0", "button 1 0 0 0"}));
  hostCall([] { return qvoKeyboardUpdate() | qvoPointerUpdate(); });
  EXPECT_EQ(hostCall([] { return qvoKeyboardGetState(qvoKeyRCtrl); }), 0) << "the reset forgot it";
  EXPECT_EQ(hostCall([] { return qvoPointerGetState(QVO_POINTER_BUTTON_RIGHT); }), QVO_INPUT_RELEASED);
}

TEST_F(InputThroughTheWindow, AStoppedPointerLeavesTheMouseToTheWindow) {
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_POINTER);
  send({{QVO_WM_MOUSEMOVE, 0, qvoMakeLParam(5, 5)}, {QVO_WM_LBUTTONDOWN, QVO_MK_LBUTTON, qvoMakeLParam(5, 5)}});
  EXPECT_TRUE(yieldAndTake().empty());
}

TEST_F(InputThroughTheWindow, KeysOutsideTheKeyboardAreIgnored) {
  send({{QVO_WM_KEYDOWN, QVO_VK_LWIN, 1 | 0x5B << 16 | intptr_t(QVO_KF_EXTENDED)},
        {QVO_WM_SYSKEYDOWN, QVO_VK_MENU, 1 | 0x38 << 16 | intptr_t(QVO_KF_ALTDOWN)}});
  EXPECT_EQ(yieldAndTake(), (Events{"key 99 1"})) << "only Alt";
}

}  // namespace
}  // namespace input_test
