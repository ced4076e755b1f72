/*
 * Tests the qvoThread extension through the ThreadCoreTest fixture: its registry record and flag
 * words, the cases in which its init reports the extension unavailable, the argument checks of the
 * queued call, and how the error code and text are read back. The record is looked up by its
 * folded name hash, so the same record must be found whatever letter case the lookup uses.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"

namespace {

using namespace thread_test;
using ThreadExtension = ThreadCoreTest;

TEST_F(ThreadExtension, IsRegisteredUnderItsFoldedNameWithItsFlagWords) {
  // Folding makes the hash ignore case, so this mixed-case spelling must reach the record
  // registered as "qvoThread".
  const qvoExtRecord* record = qvoExtFindRecord(qvoHashNameFolded("QvOtHrEaD"));
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->name, "qvoThread");
  // tableSize is in bytes: 19 pointer-sized entries, 152 on a 64-bit build.
  EXPECT_EQ(record->tableSize, 19 * sizeof(void*));
  const std::vector<uint32_t> flags(record->flags, record->flags + 19);
  EXPECT_EQ(flags, (std::vector<uint32_t>{0, 0, 0x40, 0, 0x50, 0, 0, 0, 0, 0, 0, 0x50, 0x50, 0, 0, 0x40, 0x40,
                                          0x40, 0}));
  // The registry keeps its own copy of the table, so the entries are compared rather than the
  // pointer.
  EXPECT_EQ(std::memcmp(record->table, qvoThreadExtFunctions, sizeof qvoThreadExtFunctions), 0);

  const int records = qvoExtRecordCount();
  EXPECT_EQ(qvoExtRegisterBuiltins(), 0);
  EXPECT_EQ(qvoExtRecordCount(), records) << "a second start registers nothing";
}

TEST_F(ThreadExtension, InitFailsWhenThreadsAreUnavailable) {
  const qvoExtRecord* record = extRecord();
  // The record's init can be called again directly; with threads available it answers 0.
  EXPECT_EQ(record->init(), 0);

  qvoConfigSetString("qvo", "DisableThreads", "1");
  EXPECT_EQ(record->init(), 1) << "DisableThreads";
  qvoConfigSetString("qvo", "DisableThreads", "0");

  qvoThreadSetSingleThreaded(true);
  EXPECT_EQ(record->init(), 1) << "single-threaded";
  qvoThreadSetSingleThreaded(false);
  EXPECT_EQ(record->init(), 0);

  // Stopping ThreadCore clears its subsystem bit, which init takes as threads being off.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_THREAD_CORE);
  EXPECT_EQ(record->init(), 1) << "ThreadCore stopped";
}

int32_t someCallback(void*, void*) { return 0; }

TEST_F(ThreadExtension, QueuedCallChecksItsArguments) {
  struct Case {
    const char* name;
    int32_t thread;
    qvoCallback function;
    ExtError error;
  } cases[] = {
      {"no such thread", 4100, someCallback, {1, 2, "Invalid qvoThread descriptor 0x1004"}},
      {"no function", 4000, nullptr, {1, 1, "NULL callback ptr"}},
      // Queuing needs the callback registry, which this fixture does not start.
      {"valid, callbacks off", 4000, someCallback, {5, 1, ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(queueCall(c.thread, c.function, nullptr), 1) << c.name;
    EXPECT_EQ(takeError(), c.error) << c.name;
  }
}

TEST_F(ThreadExtension, ErrorCodeIsTakenOnceAndTheTextStays) {
  // 4127 is 0x101f, which the error text below names.
  EXPECT_EQ(join(4127), 1);
  // The code is handed out once and then reads 0, while errorString still holds the text.
  EXPECT_EQ(error(), 1);
  EXPECT_EQ(error(), 0);
  EXPECT_NE(std::string(errorString()).find("Invalid qvoThread descriptor 0x101f"), std::string::npos);
}

}  // namespace
