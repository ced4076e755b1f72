/*
 * Drives the dialog state through qvoReadStringDialogOpen and qvoReadStringDialogHandle with a
 * null window, so no window system or OS thread is needed, apart from the last case. Each case
 * builds a Dialog whose result buffer is prefilled with 'x', which shows whether the dialog wrote
 * anything. Messages carry the same codes the OS thread would deliver.
 */
#include "host/core/window/read_string_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Dialog {
  qvoReadStringDialog state;
  char result[64];

  // The size can claim less than the 64 real bytes, which is how the truncation cases test small
  // buffers.
  explicit Dialog(uint32_t flags, const char* defaultText = nullptr, int32_t size = sizeof result) {
    std::fill(std::begin(result), std::end(result), 'x');
    qvoReadStringDialogOpen(&state, "Name?", flags, defaultText, result, size);
  }
  void send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    qvoReadStringDialogHandle(&state, nullptr, message, wParam, lParam);
  }
  void type(const char16_t* text) {
    // Each UTF-16 unit is sent as its own character message, so an emoji arrives as two units.
    for (; *text; ++text) send(QVO_WM_CHAR, *text, 1);
  }
};

TEST(ReadStringDialog, FlagsChooseTheEditAndTheMessageLine) {
  const struct Case {
    uint32_t flags;
    bool password;
    const char* message;
  } cases[] = {
      {0, false, ""},
      {QVO_READ_STRING_PASSWORD, true, ""},
      {QVO_READ_STRING_EMAIL, false, "Please enter a valid Email address."},
      {QVO_READ_STRING_URL, false, "Please enter a valid URL."},
      {QVO_READ_STRING_EMAIL | QVO_READ_STRING_URL, false, "Please enter a valid Email address."},  // the later wins
      {QVO_READ_STRING_PASSWORD | QVO_READ_STRING_URL, true, "Please enter a valid URL."},
  };
  for (const Case& c : cases) {
    Dialog dialog(c.flags);
    EXPECT_EQ(dialog.state.password, c.password) << c.flags;
    EXPECT_STREQ(dialog.state.message, c.message) << c.flags;
    EXPECT_STREQ(dialog.state.caption, "Name?");
    EXPECT_EQ(dialog.state.end, QVO_READ_STRING_RUNNING);
  }
}

TEST(ReadStringDialog, OkStoresTheVisibleEditAsUtf8) {
  // "Jö" is two units; typing adds r, g and €, backspace removes €, and the emoji adds D83D DE00,
  // which is written as the four bytes F0 9F 98 80.
  Dialog dialog(0, "J\xC3\xB6");  // "Jö" in the plain edit
  dialog.type(u"rg\u20AC");
  dialog.send(QVO_WM_CHAR, 8, 1);  // backspace takes the euro sign again
  dialog.type(u"\U0001F600");
  dialog.send(QVO_WM_COMMAND, QVO_IDOK);
  EXPECT_EQ(dialog.state.end, QVO_READ_STRING_OK);
  EXPECT_EQ(std::string(dialog.result), "J\xC3\xB6rg\xF0\x9F\x98\x80");
}

TEST(ReadStringDialog, ThePasswordEditIsTheOneRead) {
  // The default text goes into the plain edit only, so the password edit starts empty and holds
  // just what was typed.
  Dialog dialog(QVO_READ_STRING_PASSWORD, "shown nowhere");
  dialog.type(u"s3cret");
  dialog.send(QVO_WM_CHAR, 13, 1);  // Enter is OK
  EXPECT_EQ(dialog.state.end, QVO_READ_STRING_OK);
  EXPECT_STREQ(dialog.result, "s3cret");
}

TEST(ReadStringDialog, CancelClosingAndEscapeEndWithOneAndStoreNothing) {
  const struct Case {
    const char* name;
    uint32_t message;
    uintptr_t wParam;
  } cases[] = {
      {"cancel", QVO_WM_COMMAND, QVO_IDCANCEL},
      {"close", QVO_WM_CLOSE, 0},
      {"escape", QVO_WM_CHAR, 27},
  };
  for (const Case& c : cases) {
    Dialog dialog(0, "kept?");
    dialog.send(c.message, c.wParam, 1);
    EXPECT_EQ(dialog.state.end, QVO_READ_STRING_CANCELLED) << c.name;
    // qvoReadStringDialogOpen never touches the result and only OK writes it, so the prefill
    // survives.
    EXPECT_EQ(dialog.result[0], 'x') << c.name;  // the caller zeroed it; the dialog wrote nothing
  }
}

TEST(ReadStringDialog, ClicksOnTheButtonsAreCommands) {
  Dialog ok(0, "a");
  // OK spans x 82 to 156 and y 73 to 94 in pixels, so (90, 80) falls inside it; Cancel starts at x
  // 181, which holds (200, 80).
  ok.send(QVO_WM_LBUTTONDOWN, 1, qvoMakeLParam(90, 80));  // inside OK
  EXPECT_EQ(ok.state.end, QVO_READ_STRING_OK);
  Dialog cancel(0, "a");
  cancel.send(QVO_WM_LBUTTONDOWN, 1, qvoMakeLParam(200, 80));  // inside Cancel
  EXPECT_EQ(cancel.state.end, QVO_READ_STRING_CANCELLED);
  Dialog elsewhere(0, "a");
  elsewhere.send(QVO_WM_LBUTTONDOWN, 1, qvoMakeLParam(2, 2));
  elsewhere.send(QVO_WM_COMMAND, 1119);  // another control's command
  EXPECT_EQ(elsewhere.state.end, QVO_READ_STRING_RUNNING);
}

// "héllo" is h (1 byte), é (2 bytes), then llo; one byte always goes to the terminator.
TEST(ReadStringDialog, TheResultIsCutToWholeCharactersAndTerminated) {
  const struct Case {
    int32_t size;
    const char* expected;
  } cases[] = {
      {1, ""},
      {2, "h"},
      {3, "h"},  // the two bytes of the next character do not fit beside the terminator
      {4, "h\xC3\xA9"},
      {64, "h\xC3\xA9llo"},
  };
  for (const Case& c : cases) {
    Dialog dialog(0, "h\xC3\xA9llo", c.size);
    dialog.send(QVO_WM_COMMAND, QVO_IDOK);
    EXPECT_EQ(std::string(dialog.result), c.expected) << c.size;
  }
}

TEST(ReadStringDialog, AFinishedDialogIgnoresFurtherInput) {
  Dialog dialog(0, "first");
  dialog.send(QVO_WM_COMMAND, QVO_IDOK);
  // finish returns early once end is set, so cancelling after OK changes nothing.
  dialog.send(QVO_WM_COMMAND, QVO_IDCANCEL);
  EXPECT_EQ(dialog.state.end, QVO_READ_STRING_OK);
  EXPECT_STREQ(dialog.result, "first");
}

TEST(ReadStringDialog, WithoutAWindowSystemTheDialogFails) {
  char result[8] = "junk";
  // The test runs without an OS thread, so the call fails after zeroing the buffer.
  EXPECT_EQ(qvoWindowReadStringDialog("Name?", 0, result, sizeof result, nullptr), QVO_READ_STRING_FAILED);
  EXPECT_STREQ(result, "");  // zeroed first
  // A null result fails before anything else is done.
  EXPECT_EQ(qvoWindowReadStringDialog("Name?", 0, nullptr, 8, nullptr), QVO_READ_STRING_FAILED);
}

}  // namespace
