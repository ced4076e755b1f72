// Read-string through the host's text-input dialog, on a window system
// without a display (SDL's dummy driver); the test types into the dialog
// as the user would.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/core/window/main_window.h"
#include "host/core/window/read_string_dialog.h"
#include "host/core/window/test/window_access.h"
#include "host/devices/services/os_exec/os_exec.h"

namespace {

using namespace os_thread_test;

// Needs the main window; without one no dialog opens, as the last test shows.
class ReadStringTest : public OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    ASSERT_EQ(qvoWindowCreateAndShowMain(), 0);
  }

  // Runs `read` on a thread of its own, types `keys` into the dialog it
  // opens and ends it with `ending` (a message and its parameter).
  const char* answer(const char* (*read)(), const std::u16string& keys, uint32_t ending, uintptr_t endingParam) {
    // Starts at a non-null value that is not a real text, so a null result can only come from
    // read.
    const char* result = reinterpret_cast<const char*>(1);
    // The dialog is modal and blocks its caller, so the read runs on another thread while this one
    // types into the dialog.
    std::thread caller([&] { result = read(); });
    qvoWindow dialog = nullptr;
    // Waits until the read has actually opened its dialog before posting any keys.
    EXPECT_TRUE(eventually([&] { return (dialog = qvoWindowTestAccess::ReadStringDialogWindow()) != nullptr; }));
    for (char16_t key : keys) qvoWindowPostMessage(dialog, QVO_WM_CHAR, key, 1);
    // Ends the dialog with an OK or cancel command, Enter, or a close, and join then waits for the
    // read to return.
    qvoWindowPostMessage(dialog, ending, endingParam, 0);
    caller.join();
    return result;
  }
};

TEST_F(ReadStringTest, TheTableHasBothOperationsTwice) {
  void* table[QVO_OS_READ_STRING_FUNCTION_COUNT] = {};
  ASSERT_EQ(qvoExtGet(QVO_OS_READ_STRING_EXT_NAME, table, sizeof table), 0);
  EXPECT_EQ(table[0], reinterpret_cast<void*>(qvoOSReadStringRead));
  EXPECT_EQ(table[1], reinterpret_cast<void*>(qvoOSReadStringReadDefault));
  // Slots 2 and 3 repeat the two functions of slots 0 and 1.
  EXPECT_EQ(table[2], table[0]);
  EXPECT_EQ(table[3], table[1]);
}

TEST_F(ReadStringTest, OkReturnsTheEnteredTextInTheSharedBuffer) {
  // The typed "ex" lands after the default "Al", giving "Alex".
  const char* first =
      answer([] { return qvoOSReadStringReadDefault("Your name?", "Al", 0); }, u"ex", QVO_WM_COMMAND, QVO_IDOK);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "Alex");
  // Character 13, Enter, accepts the dialog like OK.
  const char* second = answer([] { return qvoOSReadStringRead("Again?", 0); }, u"Bo", QVO_WM_CHAR, 13);
  EXPECT_EQ(second, first) << "one buffer for the process";
  EXPECT_STREQ(second, "Bo") << "the plain read starts empty";
}

TEST_F(ReadStringTest, CancellingOrClosingReturnsNullAndAnEmptyOkAnEmptyText) {
  // Cancelling throws away what was typed, closing gives null even with a default, and only OK
  // with nothing typed gives an empty text.
  EXPECT_EQ(answer([] { return qvoOSReadStringRead("Name?", 0); }, u"abc", QVO_WM_COMMAND, QVO_IDCANCEL), nullptr);
  EXPECT_EQ(answer([] { return qvoOSReadStringReadDefault("Name?", "x", 0); }, u"", QVO_WM_CLOSE, 0), nullptr);
  const char* empty = answer([] { return qvoOSReadStringRead("Name?", 0); }, u"", QVO_WM_COMMAND, QVO_IDOK);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
}

TEST_F(ReadStringTest, AnOverlongDefaultIsCutToTheBuffer) {
  // Static, so the lambda can use it without capturing anything. It serves as both the prompt and
  // the default.
  static const std::string kLong(5000, 'a');
  const char* text =
      answer([] { return qvoOSReadStringReadDefault(kLong.c_str(), kLong.c_str(), 0); }, u"", QVO_WM_COMMAND, QVO_IDOK);
  ASSERT_NE(text, nullptr);
  // All the characters are ASCII, so the cut keeps exactly QVO_OS_READ_STRING_SIZE - 1 of them.
  EXPECT_EQ(std::string(text), std::string(QVO_OS_READ_STRING_SIZE - 1, 'a'));
}

TEST(ReadStringWithoutWindows, NoDialogIsNullAndNoError) {
  EXPECT_EQ(qvoOSReadStringRead("Name?", 0), nullptr);
  // A null prompt and a null default are accepted as well.
  EXPECT_EQ(qvoOSReadStringReadDefault(nullptr, nullptr, 0), nullptr);
}

}  // namespace
