// The clipboard on SDL's dummy driver, which keeps text of its own: the
// calls go to the OS thread and the answers follow the extension's rules.
#include "host/devices/services/clipboard/clipboard.h"

#include <gtest/gtest.h>

#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/stand_in/sdl_window/sdl_thread_check_internal.h"

namespace {

class ClipboardTest : public os_thread_test::OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    // Sampled after the base SetUp, so only calls the test itself makes are counted.
    violations_ = qvoSdlThreadViolations.load();
    // A null table of size 0 only checks that the name is found.
    ASSERT_EQ(qvoExtGet(QVO_CLIPBOARD_EXT_NAME, nullptr, 0), 0);
  }
  void TearDown() override {
    EXPECT_EQ(qvoSdlThreadViolations.load(), violations_) << "a clipboard call ran off the OS thread";
    OSThreadTest::TearDown();
  }
  uint32_t violations_ = 0;
};

TEST_F(ClipboardTest, TextIsSetAndReadBackCutToTheBuffer) {
  ASSERT_EQ(qvoClipboardSetText("hello"), 0);
  char buffer[16] = {};
  EXPECT_EQ(qvoClipboardGetText(buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "hello");
  char small[4] = {};
  // The answer is the copied length plus one (three letters, plus one), not the clipboard's full
  // length.
  EXPECT_EQ(qvoClipboardGetText(small, sizeof small), 4);
  EXPECT_STREQ(small, "hel");
}

TEST_F(ClipboardTest, TheEmptyTextEmptiesTheClipboard) {
  ASSERT_EQ(qvoClipboardSetText("x"), 0);
  EXPECT_EQ(qvoClipboardSetText(""), 0);
  char buffer[8] = "kept";
  // An emptied clipboard reads as holding no text and answers 0, not 1.
  EXPECT_EQ(qvoClipboardGetText(buffer, sizeof buffer), 0);
}

TEST_F(ClipboardTest, BadArgumentsFail) {
  EXPECT_EQ(qvoClipboardSetText(nullptr), 1);
  char buffer[4];
  EXPECT_EQ(qvoClipboardGetText(nullptr, 4), -1);
  EXPECT_EQ(qvoClipboardGetText(buffer, 0), -1);
}

// Without the fixture no OS thread runs, so each call gets the fallback value passed to
// qvoOSThreadInvoke.
TEST(ClipboardWithoutOSThread, CallsFail) {
  EXPECT_EQ(qvoClipboardSetText("x"), 1);
  char buffer[4];
  EXPECT_EQ(qvoClipboardGetText(buffer, sizeof buffer), -1);
}

}  // namespace
