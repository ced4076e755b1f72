/*
 * Tests recording and reading last errors through the public API, using the fixture's thread state
 * in state_. The tests expect that state to start with a recording counter of 1 and an API
 * function that prints as 1234abcd. Device slots are checked per thread and extension slots as
 * shared, against an extension registered at run time. A thread without state parks its error.
 * Each test relies on the fixture giving it a fresh state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "abi/qvo_abi.h"
#include "host/core/device/test/device_state_test_fixture.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"

namespace {

using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The text of an error recorded while kApiFunction runs, before any detail.
constexpr const char* kApiAddress = " in 0x0*1234abcd";

class ErrorRecordTest : public DeviceStateTest {};

// GetError returns the code and then clears it, so a second call sees NONE; the text stays.
TEST_F(ErrorRecordTest, GetErrorClearsTheCodeAndKeepsTheText) {
  EXPECT_EQ(qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE), 0);

  EXPECT_EQ(qvoFileGetError(), QVO_ERR_NOT_FOUND);
  EXPECT_EQ(qvoFileGetError(), QVO_ERR_NONE);
  // kApiAddress allows leading zeros because %p may pad the address.
  EXPECT_THAT(qvoFileGetErrorString(), MatchesRegex(std::string("QVO_FILE_ERR_NOT_FOUND") + kApiAddress));
  EXPECT_EQ(state_->slots[QVO_DEVICE_FILE].severity, QVO_SEVERITY_FAILURE);
}

TEST_F(ErrorRecordTest, GetStateReadsWithoutClearing) {
  // Severity EXPECTED is stored the same way as the others; code 1007 names SOCKET's CONNRESET.
  qvoErrorSet(QVO_DEVICE_SOCKET, 1007, QVO_SEVERITY_EXPECTED);
  const char* text = nullptr;
  EXPECT_EQ(qvoErrorGetState(QVO_DEVICE_SOCKET, &text), 1007);
  EXPECT_EQ(qvoErrorGetState(QVO_DEVICE_SOCKET, nullptr), 1007);
  EXPECT_THAT(text, StartsWith("QVO_SOCKET_ERR_CONNRESET in 0x"));
}

TEST_F(ErrorRecordTest, NextErrorReplacesCodeTextAndSeverity) {
  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
  qvoErrorSet(QVO_DEVICE_FILE, 1005, 7);  // severities are stored as given
  EXPECT_EQ(state_->slots[QVO_DEVICE_FILE].severity, 7);
  EXPECT_EQ(qvoFileGetError(), 1005);
  EXPECT_THAT(qvoFileGetErrorString(), StartsWith("QVO_FILE_ERR_EOF in "));
}

TEST_F(ErrorRecordTest, UndefinedCodeIsRecordedUnderTheUnknownName) {
  // Code 13 is past FILE's common codes and is not one of its own, yet the code itself is kept.
  qvoErrorSet(QVO_DEVICE_FILE, 13, QVO_SEVERITY_FAILURE);
  EXPECT_EQ(qvoFileGetError(), 13);
  EXPECT_THAT(qvoFileGetErrorString(), StartsWith("unknown error on deviceFILE in 0x"));
}

// Reading the other devices also clears them, but they are already NONE; reading the pair's own
// code then clears it, so the next iteration starts with every slot clear. Without that read, a
// code left from an earlier pair would fail the check on the others.
TEST_F(ErrorRecordTest, EachGetErrorPairReadsItsOwnDevice) {
  struct Pair {
    int32_t id;
    int32_t (*get)();
    const char* (*text)();
    const char* name;  // of code 1
  };
  const Pair pairs[] = {
      {25, qvoAccelerometerGetError, qvoAccelerometerGetErrorString, "QVO_ACCELEROMETER_ERR_PARAM"},
      {3, qvoAudioGetError, qvoAudioGetErrorString, "QVO_AUDIO_ERR_PARAM"},
      {21, qvoCompressionGetError, qvoCompressionGetErrorString, "QVO_COMPRESSION_ERR_PARAM"},
      {18, qvoConfigGetError, qvoConfigGetErrorString, "QVO_CONFIG_ERR_PARAM"},
      {22, qvoCryptoGetError, qvoCryptoGetErrorString, "QVO_CRYPTO_ERR_PARAM"},
      {7, qvoDebugGetError, qvoDebugGetErrorString, "QVO_DEBUG_ERR_PARAM"},
      {0, qvoDeviceGetError, qvoDeviceGetErrorString, "QVO_DEVICE_ERR_PARAM"},
      {24, qvoExtGetError, qvoExtGetErrorString, "QVO_EXT_ERR_PARAM"},
      {1, qvoFileGetError, qvoFileGetErrorString, "QVO_FILE_ERR_PARAM"},
      {20, qvoGLGetError, qvoGLGetErrorString, "QVO_GL_ERR_PARAM"},
      {13, qvoKeyboardGetError, qvoKeyboardGetErrorString, "QVO_KEYBOARD_ERR_PARAM"},
      {9, qvoMemoryGetError, qvoMemoryGetErrorString, "QVO_MEMORY_ERR_PARAM"},
      {6, qvoPointerGetError, qvoPointerGetErrorString, "QVO_POINTER_ERR_PARAM"},
      {16, qvoSecureStorageGetError, qvoSecureStorageGetErrorString, "QVO_SECURESTORAGE_ERR_PARAM"},
      {12, qvoSocketGetError, qvoSocketGetErrorString, "QVO_SOCKET_ERR_PARAM"},
      {11, qvoSoundGetError, qvoSoundGetErrorString, "QVO_SOUND_ERR_PARAM"},
      {2, qvoSurfaceGetError, qvoSurfaceGetErrorString, "QVO_SURFACE_ERR_PARAM"},
      {14, qvoTimerGetError, qvoTimerGetErrorString, "QVO_TIMER_ERR_PARAM"},
      {17, qvoVibraGetError, qvoVibraGetErrorString, "QVO_VIBRA_ERR_PARAM"},
      {8, qvoVideoGetError, qvoVideoGetErrorString, "QVO_VIDEO_ERR_PARAM"},
  };
  for (const Pair& pair : pairs) {
    qvoErrorSet(pair.id, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);
    for (const Pair& other : pairs) {
      if (other.id == pair.id) continue;
      EXPECT_EQ(other.get(), QVO_ERR_NONE) << "recorded on " << pair.name;
    }
    EXPECT_EQ(pair.get(), QVO_ERR_PARAM) << pair.name;
    EXPECT_THAT(pair.text(), StartsWith(std::string(pair.name) + " in "));
    // The extension kit reads the same slot.
    EXPECT_STREQ(qvoEdkErrorGetString(pair.id), pair.text());
  }
}

// Reaches qvoErrorSetDetailV through a real va_list, as a variadic caller would.
void setDetailV(const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvoErrorSetDetailV(format, args);
  va_end(args);
}

struct DetailCase {
  const char* label;
  void (*setDetail)();
  const char* suffix;  // after the API address
};

void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.label; }

class ErrorDetailTest : public DeviceStateTest, public ::testing::WithParamInterface<DetailCase> {};

// "left over" is set first, so each case must replace it or clear it. A null format clears the
// detail, and a format that yields "" leaves an empty detail, which the text leaves out along with
// its " - ".
TEST_P(ErrorDetailTest, IsAppendedOnlyWhenNotEmpty) {
  qvoErrorSetDetail("left over");
  GetParam().setDetail();
  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
  EXPECT_THAT(qvoFileGetErrorString(),
              MatchesRegex(std::string("QVO_FILE_ERR_NOT_FOUND") + kApiAddress + GetParam().suffix));
}

INSTANTIATE_TEST_SUITE_P(
    Setters, ErrorDetailTest,
    ::testing::Values(DetailCase{"Formatted", [] { qvoErrorSetDetail("open %s failed (%d)", "a.txt", 3); },
                                 " - open a.txt failed \\(3\\)"},
                      DetailCase{"NullFormat", [] { qvoErrorSetDetail(nullptr); }, ""},
                      DetailCase{"NullFormatV", [] { setDetailV(nullptr); }, ""},
                      DetailCase{"FormattedV", [] { setDetailV("%u%%", 50u); }, " - 50%"},
                      DetailCase{"EmptyFormat", [] { qvoErrorSetDetail("%s", ""); }, ""},
                      DetailCase{"Text", [] { qvoErrorSetDetail("%s", "plain %d"); }, " - plain %d"},
                      DetailCase{"EdkFormatted", [] { qvoEdkErrorSetString("%d/%s", 42, "b"); }, " - 42/b"},
                      DetailCase{"EdkNull", [] { qvoEdkErrorSetString(nullptr); }, ""}),
    [](const ::testing::TestParamInfo<DetailCase>& info) { return info.param.label; });

// Recording does not use up the pending detail: it stays in pendingDetail and is added to every
// later error, even one on another device.
TEST_F(ErrorRecordTest, DetailStaysForLaterErrors) {
  qvoErrorSetDetail("disk %c", 'C');
  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_INVALID_DRIVE, QVO_SEVERITY_FAILURE);
  qvoErrorSet(QVO_DEVICE_MEMORY, 1001, QVO_SEVERITY_FAILURE);
  EXPECT_THAT(qvoFileGetErrorString(), MatchesRegex(".* - disk C"));
  EXPECT_THAT(qvoMemoryGetErrorString(), MatchesRegex("QVO_MEMORY_ERR_NO_MEM in 0x[0-9a-f]+ - disk C"));
  EXPECT_STREQ(state_->pendingDetail, "disk C");
}

// Works because the detail is formatted into a local buffer and then copied, so arguments pointing
// into pendingDetail are read before it is overwritten.
TEST_F(ErrorRecordTest, DetailMayQuoteItself) {
  qvoErrorSetDetail("abc");
  qvoErrorSetDetail("%s-%s", state_->pendingDetail, state_->pendingDetail);
  EXPECT_STREQ(state_->pendingDetail, "abc-abc");
}

// Both the host setter and the extension-kit setter are checked: each must keep 127 characters and
// a NUL, and the code stored right after the detail must stay 0.
TEST_F(ErrorRecordTest, LongDetailIsCutAt127Characters) {
  const std::string longText(300, 'x');
  for (void (*set)(const std::string&) : {+[](const std::string& t) { qvoErrorSetDetail("%s", t.c_str()); },
                                          +[](const std::string& t) { qvoEdkErrorSetString("%s", t.c_str()); }}) {
    state_->slots[0].code = 0;
    set(longText);
    EXPECT_EQ(std::string(state_->pendingDetail), std::string(127, 'x'));
    EXPECT_EQ(state_->slots[0].code, 0) << "wrote past the detail";
  }

  // The text is cut too: the name, " in 0x…" and " - " take the first part, the x's fill the rest,
  // and the total is 127 characters.
  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
  const std::string text = qvoFileGetErrorString();
  EXPECT_EQ(text.size(), 127u);
  EXPECT_THAT(text, MatchesRegex(std::string("QVO_FILE_ERR_NOT_FOUND") + kApiAddress + " - x+"));
  // slots[FILE + 1] comes right after FILE's text, so a write past the 128 bytes would show up in
  // its code.
  EXPECT_EQ(state_->slots[QVO_DEVICE_FILE + 1].code, 0) << "wrote past the text";
}

// Outside a call bracket the function is null, and the text names an all-zero address rather than
// leaving the " in" part out.
TEST_F(ErrorRecordTest, TextOutsideACallNamesANullFunction) {
  state_->currentApiFunction = nullptr;
  qvoErrorSet(QVO_DEVICE_GL, QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE);
  EXPECT_THAT(qvoGLGetErrorString(), MatchesRegex("QVO_GL_ERR_UNAVAIL in 0x0+"));
}

TEST_F(ErrorRecordTest, NothingIsRecordedWhileTheCounterIsNotAboveZero) {
  for (int lowered : {1, 2}) {
    for (int i = 0; i < lowered; ++i) qvoErrorRecordingLower();
    for (int32_t id = 0; id < QVO_DEVICE_SLOT_COUNT; ++id)
      EXPECT_EQ(qvoErrorSet(id, QVO_ERR_GENERIC, QVO_SEVERITY_FAILURE), 0);
    for (int32_t id = 0; id < QVO_DEVICE_SLOT_COUNT; ++id) {
      EXPECT_EQ(qvoErrorGetState(id, nullptr), 0) << id;
      EXPECT_STREQ(qvoErrorGetText(id), "") << id;
    }
    EXPECT_EQ(state_->recordingCounter, 1 - lowered);
    for (int i = 0; i < lowered; ++i) qvoErrorRecordingRaise();
  }
  EXPECT_FALSE(qvoErrorTakeParked().present);
}

// qvoErrorSet lowers the counter while it composes the text and raises it again afterwards, so a
// raised counter of 2 comes back as 2.
TEST_F(ErrorRecordTest, RecordingLeavesTheCounterAsItWas) {
  qvoErrorRecordingRaise();
  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);
  EXPECT_EQ(state_->recordingCounter, 2);
}

// Inside the scope the error is dropped; once the destructor resumes recording, the same call is
// recorded.
TEST_F(ErrorRecordTest, SuspendedCallsAreNotRecorded) {
  {
    qvoErrorSuspendScope internal;
    qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);
  }
  EXPECT_EQ(qvoFileGetError(), QVO_ERR_NONE);
  qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_PARAM, QVO_SEVERITY_CALLER);
  EXPECT_EQ(qvoFileGetError(), QVO_ERR_PARAM);
}

// 26 is the first extension id and, like the hash of an unregistered name, has no slot until
// registration; -1 and INT32_MIN are neither devices nor registered. Setting returns 0, reading
// gives 0 and "", the counter is back at 1 and no device slot is touched.
TEST_F(ErrorRecordTest, UnknownExtensionIdsRecordAndReadNothing) {
  const int32_t unknownIds[] = {26, -1, static_cast<int32_t>(qvoHashNameFolded("NoSuchExtension")),
                                INT32_MIN};
  for (int32_t id : unknownIds) {
    EXPECT_EQ(qvoEdkErrorSet(id, QVO_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE), 0);
    EXPECT_EQ(qvoEdkErrorGet(id), 0) << id;
    EXPECT_STREQ(qvoEdkErrorGetString(id), "") << id;
    const char* text = nullptr;
    EXPECT_EQ(qvoErrorGetState(id, &text), 0);
    EXPECT_STREQ(text, "");
  }
  EXPECT_EQ(state_->recordingCounter, 1);
  for (int32_t id = 0; id < QVO_DEVICE_SLOT_COUNT; ++id) EXPECT_EQ(state_->slots[id].code, 0);
}

// Records of this test's own, registered in the process-wide registry; the
// test empties it again at its end, as the extension subsystem's end does,
// so that a later test in this process starts with the built-ins.
int32_t registeredExtensionId(const char* name) {
  // Registers only when the hash is not found yet, so a name registered earlier in the process is
  // not registered twice.
  if (!qvoExtFindRecord(qvoHashNameFolded(name)))
    qvoExtRegister(name, nullptr, 0, nullptr, nullptr, nullptr, 0);
  // The folded hash cast to int32: for "ErrTestExt1" the test expects a negative value, which must
  // still reach the extension slot rather than be rejected as an invalid device id.
  return static_cast<int32_t>(qvoHashNameFolded(name));
}

TEST_F(ErrorRecordTest, ExtensionSlotIsSharedAndItsTextHasNoName) {
  // One hash that fits in an int32 and one that comes out negative.
  for (const char* name : {"DeviceErrorTestExt", "ErrTestExt1"}) {
    const int32_t id = registeredExtensionId(name);
    ASSERT_NE(qvoExtFindRecord(static_cast<uint32_t>(id)), nullptr) << name;

    qvoEdkErrorSetString("from %s", name);
    qvoEdkErrorSet(id, QVO_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE);
    const std::string expected = std::string(kApiAddress) + " - from " + name;
    // qvoErrorName gives "" for extension ids, so the text starts with " in 0x…" followed by the
    // detail.
    EXPECT_THAT(qvoEdkErrorGetString(id), MatchesRegex(expected));

    // Shared: a thread without device state sees the same slot.
    int32_t codeSeen = -1;
    std::string textSeen;
    // A thread with no device state still finds the slot, because extension slots do not depend on
    // thread state.
    runOnThreadWithoutState([&] {
      codeSeen = qvoErrorGetState(id, nullptr);
      textSeen = qvoEdkErrorGetString(id);
    });
    EXPECT_EQ(codeSeen, QVO_ERR_NOT_FOUND);
    EXPECT_EQ(textSeen, qvoEdkErrorGetString(id));

    // As with devices, reading the code clears it, while the text and severity stay.
    EXPECT_EQ(qvoEdkErrorGet(id), QVO_ERR_NOT_FOUND);
    EXPECT_EQ(qvoEdkErrorGet(id), QVO_ERR_NONE);
    EXPECT_THAT(qvoEdkErrorGetString(id), MatchesRegex(expected));
    EXPECT_EQ(qvoErrorSlotOf(id)->severity, QVO_SEVERITY_FAILURE);
  }
  for (int32_t id = 0; id < QVO_DEVICE_SLOT_COUNT; ++id) EXPECT_EQ(state_->slots[id].code, 0);
  qvoExtTerminateAll();
}

// Without state the detail is dropped, GetError and GetErrorString find no slot, and the error
// goes to the single parked record instead of any slot.
TEST_F(ErrorRecordTest, ThreadWithoutStateParksItsError) {
  int32_t setResult = -1, code = -1;
  std::string text = "unset";
  runOnThreadWithoutState([&] {
    qvoErrorSetDetail("ignored %d", 1);  // no detail to keep
    setResult = qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_UNAVAIL, QVO_SEVERITY_CALLER);
    code = qvoFileGetError();
    text = qvoFileGetErrorString();
  });
  EXPECT_EQ(setResult, 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(text, "");
  // The parked error did not go to the test thread's own FILE slot.
  EXPECT_EQ(qvoFileGetError(), QVO_ERR_NONE) << "went to this thread's slot";

  const qvoErrorParkedRecord parked = qvoErrorTakeParked();
  EXPECT_TRUE(parked.present);
  EXPECT_EQ(parked.id, QVO_DEVICE_FILE);
  EXPECT_EQ(parked.code, QVO_ERR_UNAVAIL);
  EXPECT_EQ(parked.severity, QVO_SEVERITY_CALLER);
  // Taking the record clears it, so a second take finds nothing.
  EXPECT_FALSE(qvoErrorTakeParked().present);
}

// Each parking overwrites the record, so only the last error survives.
TEST_F(ErrorRecordTest, ParkedRecordKeepsOnlyTheLastError) {
  runOnThreadWithoutState([] {
    qvoErrorSet(QVO_DEVICE_FILE, QVO_ERR_UNAVAIL, QVO_SEVERITY_CALLER);
    qvoErrorSet(123456, QVO_ERR_NOT_FOUND, QVO_SEVERITY_EXPECTED);  // parked even for unknown ids
  });
  const qvoErrorParkedRecord parked = qvoErrorTakeParked();
  EXPECT_TRUE(parked.present);
  EXPECT_EQ(parked.id, 123456);
  EXPECT_EQ(parked.code, QVO_ERR_NOT_FOUND);
  EXPECT_EQ(parked.severity, QVO_SEVERITY_EXPECTED);
}

}  // namespace
