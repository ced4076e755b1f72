// The extension kit's sleep as extension code reaches it: through its slot
// of the API record.
#include <gtest/gtest.h>

#include <thread>

#include "host/boot/api_record.h"
#include "host/core/api/device/test/device_api_test_fixture.h"

namespace {

using namespace device_api_test;

class ThreadSleepSlot : public DeviceApiTest {
 protected:
  void SetUp() override {
    DeviceApiTest::SetUp();
    ASSERT_EQ(qvoApiTableBuild(&record_), 0);
    // The slot's entry is cast to the sleep signature, taking milliseconds and returning a status.
    sleep_ = reinterpret_cast<int32_t (*)(int32_t)>(record_.functions[kSlot]);
  }
  void TearDown() override {
    qvoApiRecordFreeTables(&record_);
    DeviceApiTest::TearDown();
  }
  static constexpr int kSlot = 543;
  qvoApiRecord record_{};
  int32_t (*sleep_)(int32_t) = nullptr;
};

TEST_F(ThreadSleepSlot, AnApplicationThreadSleepsItsTimeAndGetsZero) {
  useTestClock();
  struct Case {
    int32_t ms;
    uint64_t slept;
  } cases[] = {{250, 250}, {1, 1}, {0, 0}, {-5, 0}};
  for (const Case& c : cases) {
    const uint64_t start = g_now;
    // hostCall runs the call as an application thread.
    EXPECT_EQ(hostCall([&] { return sleep_(c.ms); }), 0) << c.ms;
    EXPECT_EQ(g_now - start, c.slept) << c.ms;
  }
}

// A thread the host never set up gets 1 straight away and records no wait on the test clock.
TEST_F(ThreadSleepSlot, AThreadThatIsNoApplicationThreadGetsOneAtOnce) {
  useTestClock();
  int32_t answer = -1;
  std::thread other([&] { answer = sleep_(250); });
  other.join();
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(g_waits.empty());
}

}  // namespace
