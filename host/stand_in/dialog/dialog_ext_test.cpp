// The dialog stand-in without a screen: an alert returns at once and its
// answer reaches the id-0 callbacks at a later yield of the thread that
// registered them.
#include "host/stand_in/dialog/dialog_ext.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <vector>

#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/thread/os_thread/os_thread.h"

namespace {

using callbacks_test::hostCall;

// Every answer onAnswer received, in arrival order; it is cleared before each alert, so being
// empty means that alert's answer has not come yet.
std::vector<qvoDialogAnswer> g_answers;

// Copies the answer record the host passes as systemData; the test reads only its callbackId and
// button fields.
int32_t onAnswer(void* systemData, void*) {
  g_answers.push_back(*static_cast<const qvoDialogAnswer*>(systemData));
  return 0;
}

class DialogExtTest : public callbacks_test::HostTest {
 protected:
  // SetUp runs in this order: the dummy video driver is set before the OS thread starts, and a
  // forced answer left by an earlier test is removed. QVO_NO_DIALOGS then rules the box out, so
  // the last button answers.
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(qvoOSThreadStart(), 0);
    HostTest::SetUp();
    g_answers.clear();
    unsetenv("QVO_DIALOG_ANSWER");
    setenv("QVO_NO_DIALOGS", "1", 1);
  }
  void TearDown() override {
    unsetenv("QVO_DIALOG_ANSWER");
    unsetenv("QVO_NO_DIALOGS");
    HostTest::TearDown();
    qvoOSThreadStop();
  }

  static int32_t alert(const std::vector<const char*>& buttons) {
    // The three button slots start empty and the ones the caller leaves unset stay empty; the
    // extension counts only non-empty captions.
    qvoDialogAlert record{"Please download the pack", "Message", {"", "", ""}, -1};
    int i = 0;
    for (const char* button : buttons) record.buttons[i++] = button;
    return hostCall([&] { return qvoDialogAlertBox(&record); });
  }
  // Yields as the frame loop does until an answer came (two seconds at most).
  static bool yieldUntilAnswered() {
    // Answers arrive only at a yield of the registering thread, so the loop keeps yielding. If no
    // answer ever comes, the loop runs the full two seconds and returns false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (g_answers.empty() && std::chrono::steady_clock::now() < deadline)
      hostCall([] { return qvoDeviceYield(5); });
    return !g_answers.empty();
  }
};

TEST_F(DialogExtTest, WithoutAScreenTheLastButtonAnswersAtALaterYield) {
  ASSERT_EQ(hostCall([] { return qvoDialogRegisterCallback(0, onAnswer, nullptr); }), 0);
  EXPECT_EQ(alert({"Ok", "Cancel"}), 0);
  // The alert has returned but no yield has happened yet, so the callback cannot have run.
  EXPECT_TRUE(g_answers.empty()) << "never inside the alert call";
  ASSERT_TRUE(yieldUntilAnswered());
  EXPECT_EQ(g_answers.size(), 1u);
  EXPECT_EQ(g_answers[0].callbackId, 0);
  // With two buttons and no screen, the last one (index 1) answers.
  EXPECT_EQ(g_answers[0].button, 1) << "Cancel: nothing starts unasked";
}

TEST_F(DialogExtTest, TheTestAnswerPicksAButtonWithinTheGivenOnes) {
  struct Case {
    const char* forced;
    std::vector<const char*> buttons;
    int32_t button;
  };
  // A forced index past the buttons falls back to the last one, so "7" with two buttons gives 1.
  // With Ok, an empty slot and Later, the empty slot is dropped, so index 1 is Later.
  const Case cases[] = {
      {"0", {"Ok", "Cancel"}, 0},
      {"1", {"Ok", "Cancel"}, 1},
      {"7", {"Ok", "Cancel"}, 1},
      {"0", {"Ok"}, 0},
      {"1", {"Ok", "", "Later"}, 1},
  };
  ASSERT_EQ(hostCall([] { return qvoDialogRegisterCallback(0, onAnswer, nullptr); }), 0);
  for (const Case& c : cases) {
    g_answers.clear();
    setenv("QVO_DIALOG_ANSWER", c.forced, 1);
    ASSERT_EQ(alert(c.buttons), 0);
    ASSERT_TRUE(yieldUntilAnswered()) << c.forced;
    EXPECT_EQ(g_answers[0].button, c.button) << c.forced;
  }
}

TEST_F(DialogExtTest, AnUnregisteredCallbackHearsNothing) {
  ASSERT_EQ(hostCall([] { return qvoDialogRegisterCallback(0, onAnswer, nullptr); }), 0);
  // After this unregistration the answer reaches no callback, and yieldUntilAnswered waits out its
  // deadline.
  ASSERT_EQ(hostCall([] { return qvoDialogUnregisterCallback(0, onAnswer); }), 0);
  ASSERT_EQ(alert({"Ok"}), 0);
  EXPECT_FALSE(yieldUntilAnswered());
}

TEST_F(DialogExtTest, AnAlertWithoutAButtonOrMessageIsRefused) {
  // With all three captions empty there is no button, and a null record is refused with the same
  // 1.
  EXPECT_EQ(alert({"", "", ""}), 1);
  EXPECT_EQ(hostCall([] { return qvoDialogAlertBox(nullptr); }), 1);
}

}  // namespace
