// Thread, lock and semaphore descriptors from a hostile caller: values at
// the edges of the integer range are refused by every function of the
// qvoThread extension that takes one, and the tables stay as they were.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "host/core/thread/threads/thread_test_fixture.h"
#include "host/core/util/qvo_string.h"

namespace {

using namespace thread_test;
using SyncHostile = ThreadCoreTest;

int32_t queued(void*, void*) { return 0; }

TEST_F(SyncHostile, DescriptorsAtTheEdgesOfTheIntegerRangeAreRefusedEverywhere) {
  int32_t value = 0;
  struct Call {
    const char* name;
    const char* type;
    std::function<int32_t(int32_t)> call;
  };
  const Call calls[] = {
      {"Detach", "qvoThread", [](int32_t d) { return detach(d); }},
      {"Join", "qvoThread", [&](int32_t d) { return join(d, &value); }},
      {"Cancel", "qvoThread", [](int32_t d) { return cancel(d); }},
      {"QueueCall", "qvoThread", [](int32_t d) { return queueCall(d, queued, nullptr); }},
      {"LockDestroy", "qvoThreadLock", [](int32_t d) { return lockDestroy(d); }},
      {"LockAcquire", "qvoThreadLock", [](int32_t d) { return lockAcquire(d, 0); }},
      {"LockRelease", "qvoThreadLock", [](int32_t d) { return lockRelease(d); }},
      {"SemDestroy", "qvoThreadSem", [](int32_t d) { return semDestroy(d); }},
      {"SemWait", "qvoThreadSem", [](int32_t d) { return semWait(d, 0); }},
      {"SemPost", "qvoThreadSem", [](int32_t d) { return semPost(d); }},
      {"SemGetValue", "qvoThreadSem", [&](int32_t d) { return semGetValue(d, &value); }},
  };
  const int32_t hostile[] = {INT_MIN, INT_MIN + 1, INT_MIN + 4000, INT_MIN + 5000, INT_MIN + 6000,
                             -1,      INT_MAX,     INT_MAX - 4000, INT_MAX - 6000};
  for (const Call& call : calls) {
    for (int32_t bad : hostile) {
      EXPECT_EQ(call.call(bad), 1) << call.name << " " << bad;
      char detail[64];
      qvoStrFormat(detail, sizeof detail, "Invalid %s descriptor %#x", call.type, unsigned(bad));
      EXPECT_EQ(takeError(), (ExtError{1, 2, detail})) << call.name << " " << bad;
    }
  }
  EXPECT_EQ(lockCreate(), 5000) << "the lock table is untouched";
  EXPECT_EQ(semCreate(0), 6000) << "the semaphore table is untouched";
}

}  // namespace
