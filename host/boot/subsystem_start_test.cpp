/*
 * Checks the order and the failure rules of subsystem start and stop by replacing each row's
 * functions, in the in-use table, with templates that append "start X" or "stop X" to g_calls.
 * g_failingBit makes the start of one chosen row return failure. TearDown stops everything and
 * only then copies the real table back, so each test begins with real rows and no active bits.
 * Config can keep its real functions so that Disable settings are read from a real store.
 */
#include "host/boot/subsystem_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"

namespace {

std::vector<std::string> g_calls;
uint32_t g_failingBit = 0;

// One start and one stop function per row, each logging the row's name.
template <int Row>
int recordStart() {
  // Row is a template argument because start and stop take no arguments; each row needs its own
  // function to know its name.
  const qvoSubsystemRow& row = qvoSubsystemRowsInUse()[Row];
  g_calls.push_back(std::string("start ") + row.name);
  return row.bit == g_failingBit ? 1 : 0;
}

template <int Row>
int recordStop() {
  g_calls.push_back(std::string("stop ") + qvoSubsystemRowsInUse()[Row].name);
  return 0;
}

template <int... Rows>
void recordAllRows(std::integer_sequence<int, Rows...>, uint32_t keepReal) {
  qvoSubsystemRow* rows = qvoSubsystemRowsInUse();
  auto record = [&](int row, qvoSubsystemStartFn start, qvoSubsystemStopFn stop) {
    // Rows whose bit is in keepReal keep their real start and stop.
    if (rows[row].bit & keepReal) return;
    rows[row].start = start;
    rows[row].stop = stop;
  };
  (record(Rows, recordStart<Rows>, recordStop<Rows>), ...);
}

void restoreAllRows() {
  std::copy(std::begin(qvoSubsystemRows), std::end(qvoSubsystemRows), qvoSubsystemRowsInUse());
}

class SubsystemTable : public ::testing::Test {
 protected:
  void SetUp() override {
    qvoLoaderHeapInit();
    g_calls.clear();
    g_failingBit = 0;
  }
  // Stopping comes first, while the logging functions are still in place, so rows that were never
  // really started get no real stop.
  void TearDown() override {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    restoreAllRows();
    qvoLoaderHeapTerminate();
  }
  // Every row logs; Config may stay real so Disable settings can be read.
  void record(uint32_t keepReal = 0) { recordAllRows(std::make_integer_sequence<int, 23>{}, keepReal); }
};

std::vector<std::string> prefixed(const char* prefix, std::initializer_list<const char*> names) {
  std::vector<std::string> out;
  for (const char* name : names) out.push_back(std::string(prefix) + name);
  return out;
}

// Within each group, rows start in table order. Callbacks, the first table row, starts with the
// second group, and Memory is in neither group.
TEST_F(SubsystemTable, BootGroupsStartInTableOrder) {
  record();
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEMS_FIRST_GROUP), 0);
  EXPECT_EQ(g_calls, prefixed("start ", {"File", "Debug", "Fibre", "ThreadCore", "Surface", "Ext", "Config", "Timer",
                                         "Compression"}));
  g_calls.clear();
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEMS_SECOND_GROUP), 0);
  EXPECT_EQ(g_calls, prefixed("start ", {"Callbacks", "Crypto", "Error", "Socket", "SecureStorage", "Vibra", "Keyboard",
                                         "Pointer", "Accelerometer", "Sound", "Audio", "Video", "GL"}));
  EXPECT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_MEMORY));
  EXPECT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_DEVICE_CORE));
}

// The stop order is its own list, not the start order reversed. Stopping leaves the engine state
// running.
TEST_F(SubsystemTable, ShutdownFollowsItsOwnFixedOrderWithDeviceCoreLast) {
  record();
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEMS_ALL), 0);
  g_calls.clear();
  qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
  EXPECT_EQ(g_calls,
            prefixed("stop ", {"Video",  "Audio",       "Sound",         "Pointer",    "Accelerometer", "GL",
                               "Vibra",  "Timer",       "SecureStorage", "Socket",     "Config",        "Error",
                               "Memory", "Crypto",      "Ext",           "Surface",    "Keyboard",      "Debug",
                               "File",   "Compression", "Callbacks",     "ThreadCore", "Fibre"}));
  EXPECT_EQ(qvoSubsystemMask(), 0u);
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_RUNNING);  // only the loader shutdown says quitting
}

// Video was never started, so it is not stopped. File and the device core are outside the mask, so
// they stay active.
TEST_F(SubsystemTable, TerminateStopsOnlyRunningBitsOfTheMask) {
  record();
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOUND | QVO_SUBSYSTEM_FILE), 0);
  g_calls.clear();
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_SOUND | QVO_SUBSYSTEM_VIDEO);
  EXPECT_EQ(g_calls, prefixed("stop ", {"Sound"}));
  EXPECT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_FILE));
  EXPECT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_DEVICE_CORE));
}

struct FailureCase {
  uint32_t failing;
  int expectedResult;
  bool laterRowStarts;
};

class FailingStart : public SubsystemTable, public ::testing::WithParamInterface<FailureCase> {};

// Callbacks, Config and Timer stop the boot with 1, and Compression, the last row, never starts.
// Socket, Sound and GL fail alone, and the boot returns 0. In every case the failing bit stays
// clear.
TEST_P(FailingStart, RowsOneToTwelveStopTheBootTheOthersLetItGoOn) {
  record();
  g_failingBit = GetParam().failing;
  EXPECT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEMS_ALL), GetParam().expectedResult);
  EXPECT_FALSE(qvoSubsystemIsActive(GetParam().failing));
  // Compression is the last row: it started only if the boot went on.
  EXPECT_EQ(qvoSubsystemIsActive(QVO_SUBSYSTEM_COMPRESSION), GetParam().laterRowStarts);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FailingStart,
    ::testing::Values(FailureCase{QVO_SUBSYSTEM_CALLBACKS, 1, false}, FailureCase{QVO_SUBSYSTEM_CONFIG, 1, false},
                      FailureCase{QVO_SUBSYSTEM_TIMER, 1, false}, FailureCase{QVO_SUBSYSTEM_SOCKET, 0, true},
                      FailureCase{QVO_SUBSYSTEM_SOUND, 0, true}, FailureCase{QVO_SUBSYSTEM_GL, 0, true}));

// Section and key match without regard to case, and both "1" and "true" count as set. A skipped
// row's bit is never set, so its stop is not called either, while Audio still starts.
TEST_F(SubsystemTable, DisableSettingSkipsTheRowAndItsStop) {
  record(QVO_SUBSYSTEM_CONFIG);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
  ASSERT_EQ(qvoConfigSetString("QVO", "DisableSound", "1"), 0);
  ASSERT_EQ(qvoConfigSetString("qvo", "disablecallbacks", "true"), 0);

  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEMS_ALL), 0);
  EXPECT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOUND));
  EXPECT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_CALLBACKS));
  EXPECT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_AUDIO));
  for (const std::string& call : g_calls) {
    EXPECT_NE(call, "start Sound");
    EXPECT_NE(call, "start Callbacks");
  }
  g_calls.clear();
  qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
  for (const std::string& call : g_calls) EXPECT_NE(call, "stop Sound");
}

// The yield time is poisoned first, to show that it is refreshed even though no row starts.
TEST_F(SubsystemTable, AllRunningMaskChangesNothingButTheYieldTime) {
  record();
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_TIMER), 0);
  qvoDeviceBlock().lastFullYieldMs = UINT64_MAX;
  const uint32_t before = qvoSubsystemMask();
  g_calls.clear();
  EXPECT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_TIMER), 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(qvoSubsystemMask(), before);
  EXPECT_NE(qvoDeviceBlock().lastFullYieldMs, UINT64_MAX);
}

// The mask was empty before this call, so the device core still starts and is the only active bit.
TEST_F(SubsystemTable, UnknownMaskBitsHaveNoEffect) {
  record();
  ASSERT_EQ(qvoSubsystemsInit(0x400 | 0x800 | 0x40000000), 0);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(qvoSubsystemMask(), uint32_t(QVO_SUBSYSTEM_DEVICE_CORE));
}

// Starting the device core moves the engine from quitting to running, turns exception handling on
// and sets both acknowledge pointers.
TEST_F(SubsystemTable, DeviceCoreStartsFirstAndSetsTheEngineRunning) {
  record();
  qvoEngineSetState(QVO_ENGINE_QUITTING);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE), 0);
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_RUNNING);
  EXPECT_EQ(qvoDeviceBlock().exceptionHandling, 1);
  EXPECT_NE(qvoDeviceBlock().pauseAcknowledge, nullptr);
  EXPECT_NE(qvoDeviceBlock().resumeAcknowledge, nullptr);
  // The device core provides the slot for per-thread device state.
  ASSERT_EQ(qvoDeviceThreadInit(), 0);
  EXPECT_NE(qvoDeviceThreadState(), nullptr);
  qvoDeviceThreadTerminate();
}

TEST_F(SubsystemTable, HostLookupsDuringBootRecordNoError) {
  record(QVO_SUBSYSTEM_CONFIG);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
  ASSERT_EQ(qvoDeviceThreadInit(), 0);  // recording counter starts at 0
  // Every Disable<name> lookup below misses the store.
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEMS_ALL), 0);
  EXPECT_EQ(qvoConfigGetError(), 0);
  EXPECT_STREQ(qvoConfigGetErrorString(), "");
  qvoDeviceThreadTerminate();
}

}  // namespace
