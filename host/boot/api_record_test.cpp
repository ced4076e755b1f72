/*
 * Tests the API record's build: name hashes and their slots, flag bytes, the zero fallback when GL
 * is missing, stack thunks and freeing. Each test starts the loader heap and afterwards frees its
 * record, the subsystems and the heap. ApiSlots builds the plain table before its tests run.
 */
#include "host/boot/api_record.h"

#include <gtest/gtest.h>

#include <set>

#include "host/boot/subsystem_start.h"
#include "host/boot/test/api_record_access.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/stack_switch.h"

namespace {

class ApiRecord : public ::testing::Test {
 protected:
  void SetUp() override { qvoLoaderHeapInit(); }
  void TearDown() override {
    qvoApiRecordFreeTables(&record_);
    // Record, subsystems, then heap: the reverse of how a test sets them up.
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }
  // The slot whose hash in the built record is the name's, -1 when none.
  int slotOf(const char* name) const {
    const uint32_t hash = qvoHashName(name);
    // A linear search over all slots; the hashes are distinct, so the first match is the only one.
    for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot)
      if (record_.hashes[slot] == hash) return slot;
    return -1;
  }
  qvoApiRecord record_{};
};

// The slot tables as every record carries them.
class ApiSlots : public ApiRecord {
 protected:
  void SetUp() override {
    ApiRecord::SetUp();
    ASSERT_EQ(qvoApiTableBuild(&record_), 0);
  }
};

// Hashes depend on case, so the lower- and upper-case spellings find no slot.
TEST_F(ApiSlots, NamesHashToTheirSlotsCaseSensitively) {
  struct Case {
    const char* name;
    int slot;
  } cases[] = {
      {"eglBindAPI", 0},
      {"eglSwapBuffers", 28},
      {"glActiveTexture", 34},
      {"glWeightPointerOES", 265},
      {"qvoAccelerometerGetError", 266},
      {"qvoDeviceYield", 340},
      {"qvoExtGet", 342},
      {"qvoFileOpen", 366},
      {"qvoTimerGetMs", 493},
      {"qvoVideoUnRegister", 515},
      {"qvoEdkCallbacksEnqueue", 516},
      {"qvoEdkGetHwnd", 545},
      {"qvodeviceyield", -1},
      {"QVODEVICEYIELD", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(slotOf(c.name), c.slot) << c.name;
}

TEST_F(ApiSlots, EveryHashIsDistinct) {
  std::set<uint32_t> hashes(record_.hashes, record_.hashes + QVO_API_SLOT_COUNT);
  EXPECT_EQ(hashes.size(), size_t(QVO_API_SLOT_COUNT));
}

TEST_F(ApiSlots, LockFlagsOfTheExceptionalSlots) {
  const uint8_t* flags = record_.flags;
  // Among slots 0 to 33, only 28 lacks the no-lock flag; from 266 on, only 491, 493 and 494 have
  // it.
  for (int slot = 0; slot < 34; ++slot)
    EXPECT_EQ((flags[slot] & QVO_API_FLAG_NO_LOCK) == 0, slot == 28) << qvoApiRecordTestAccess::SlotName(slot);
  for (int slot = 266; slot < QVO_API_SLOT_COUNT; ++slot) {
    const bool noLock = (flags[slot] & QVO_API_FLAG_NO_LOCK) != 0;
    EXPECT_EQ(noLock, slot == 491 || slot == 493 || slot == 494) << qvoApiRecordTestAccess::SlotName(slot);
  }
  EXPECT_EQ(flags[340], 0x08);  // qvoDeviceYield answers 64 bits
  EXPECT_EQ(flags[2], 0x64);    // eglChooseConfig
}

// Relies on GL being unavailable here: every slot below 266 answers qvoReturnZero while host slots
// keep real functions, though a host-named slot such as qvoDebugAssertShow can still answer zero.
TEST_F(ApiRecord, WithoutGlEveryGlSlotAnswersZeroAndHostSlotsKeepTheirFunctions) {
  ASSERT_EQ(qvoApiTableBuild(&record_), 0);
  EXPECT_EQ(record_.count, uint32_t(QVO_API_SLOT_COUNT));
  EXPECT_EQ(record_.names, nullptr);
  EXPECT_EQ(record_.functions, record_.hostFunctions);
  void* zero = reinterpret_cast<void*>(&qvoReturnZero);
  for (int slot = 0; slot < 266; ++slot) EXPECT_EQ(record_.functions[slot], zero) << slot;
  EXPECT_NE(record_.functions[slotOf("qvoAccelerometerGetError")], zero);
  EXPECT_NE(record_.functions[slotOf("qvoFileOpen")], zero);
  EXPECT_EQ(record_.functions[slotOf("qvoDebugAssertShow")], zero);
}

TEST_F(ApiRecord, ThunksWrapEverySlotAndKeepTheHostFunctionsBeside) {
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG | QVO_SUBSYSTEM_FIBRE), 0);
  // The config subsystem must be up before the setting is written, and the stack switch reads the
  // setting only when its settings are loaded.
  qvoConfigSetString("qvo", "SysStackSwitch", "1");
  qvoStackSwitchLoadSettings();
  ASSERT_TRUE(qvoStackThunksNeeded());

  ASSERT_EQ(qvoApiRecordBuildInto(&record_), 0);
  ASSERT_NE(record_.functions, record_.hostFunctions);
  const int slot = slotOf("qvoFileOpen");
  EXPECT_NE(record_.functions[slot], record_.hostFunctions[slot]);
  // The thunk of a host function is that function's one thunk.
  EXPECT_EQ(record_.functions[slot], qvoStackMakeThunk(record_.hostFunctions[slot], 8, 0, 0));

  // A second record reuses the same thunks.
  qvoApiRecord second{};
  ASSERT_EQ(qvoApiRecordBuildInto(&second), 0);
  // A second record built separately gets identical thunk addresses for the same slot.
  EXPECT_EQ(second.functions[slot], record_.functions[slot]);
  qvoApiRecordFreeTables(&second);
}

TEST_F(ApiRecord, FreeClearsTheRecord) {
  ASSERT_EQ(qvoApiTableBuild(&record_), 0);
  qvoApiRecordFreeTables(&record_);
  EXPECT_EQ(record_.count, 0u);
  EXPECT_EQ(record_.functions, nullptr);
  EXPECT_EQ(record_.hashes, nullptr);
  EXPECT_EQ(record_.flags, nullptr);
}

}  // namespace
