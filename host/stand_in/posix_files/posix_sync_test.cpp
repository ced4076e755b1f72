// The file API's flush and rename on host folders make their work durable
// without holding up the host: the sync runs with the API lock let go, on a
// descriptor of its own, and a failed sync is reported as a failure.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/drives/drives.h"
#include "host/core/file/drives/file_errors.h"
#include "host/stand_in/posix_files/posix_files_internal.h"
#include "host/stand_in/posix_files/test/posix_sync_access.h"
#include "host/test_support/temp_data_folder.h"

namespace {

using callbacks_test::AppThread;
using callbacks_test::hostCall;

// Stands in for fsync: notes what it was asked to sync and from where,
// holds the sync while the test wants, then fails it with `error` or lets
// the real fsync run.
struct SyncLatch {
  std::mutex mutex;
  std::condition_variable changed;
  bool hold = false;
  int error = 0;
  int entered = 0;
  bool lockHeldInside = false;
  bool suspendedInside = false;
  ino_t inode = 0;  // of the synced descriptor, looked at once let go
  mode_t mode = 0;

  bool waitEntered() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return entered > 0; });
  }
  void letGo() {
    std::lock_guard<std::mutex> lock(mutex);
    hold = false;
    changed.notify_all();
  }
};

SyncLatch* g_latch;

int latchedSync(int descriptor) {
  SyncLatch& latch = *g_latch;
  std::unique_lock<std::mutex> lock(latch.mutex);
  ++latch.entered;
  latch.lockHeldInside = qvoApiLockOwnedByCaller();
  const qvoThreadRecord* self = qvoThreadGetCurrent();
  latch.suspendedInside = self && self->suspended;
  latch.changed.notify_all();
  latch.changed.wait_for(lock, std::chrono::seconds(10), [&] { return !latch.hold; });
  struct stat info {};
  fstat(descriptor, &info);
  latch.inode = info.st_ino;
  latch.mode = info.st_mode;
  if (latch.error != 0) {
    errno = latch.error;
    return -1;
  }
  return fsync(descriptor);
}

class PosixSync : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    const char* previous = getenv("TMPDIR");
    if (previous) previousTmpDir_ = previous;
    setenv("TMPDIR", folder_.path().c_str(), 1);  // tmp:// is made in the test's folder
    HostTest::SetUp();
    ASSERT_EQ(hostCall([] { return qvoSubsystemsInit(QVO_SUBSYSTEM_FILE); }), 0);
    ASSERT_EQ(hostCall([&] { return qvoFileDriveSetFolder("ram://", folder_.path().c_str()); }), 0);
    g_latch = &latch_;
    qvoPosixSyncTestAccess::SetSync(latchedSync);
  }

  void TearDown() override {
    latch_.letGo();
    qvoPosixSyncTestAccess::SetSync(nullptr);
    g_latch = nullptr;
    HostTest::TearDown();
    if (previousTmpDir_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", previousTmpDir_.c_str(), 1);
  }

  ino_t inodeOf(const std::string& name) {
    struct stat info {};
    stat((folder_.path() / name).c_str(), &info);
    return info.st_ino;
  }

  qvoTempDataFolder folder_{"qvo-sync"};
  std::string previousTmpDir_;
  SyncLatch latch_;
};

// Writes `text` to a new file and flushes it, as the player-file writer
// does; the flush's result.
int32_t writeAndFlush(const char* path, const std::string& text) {
  const qvoFile file = qvoFileOpen(path, "wb");
  if (!file) return -1;
  if (qvoFileWrite(text.data(), 1, int32_t(text.size()), file) != int32_t(text.size())) return -1;
  const int32_t result = qvoFileFlush(file);
  qvoFileClose(file);
  return result;
}

struct Operation {
  const char* name;
  std::function<int32_t()> run;  // with the API lock, on the writer thread
  const char* synced;            // the file or folder the sync must reach
  bool folder;
};

const std::string kRecord(4000, 'r');  // larger than the file API's buffer, as a player record is

TEST_F(PosixSync, AnotherThreadRunsHostCodeWhileASyncIsHeld) {
  folder_.write("old.dat", "old");
  const Operation operations[] = {
      {"flush", [] { return writeAndFlush("ram://new.dat", kRecord); }, "new.dat", false},
      {"rename", [] { return qvoFileRename("ram://old.dat", "ram://moved.dat"); }, ".", true},
  };
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    latch_.hold = true;
    latch_.entered = 0;
    AppThread writer;
    int32_t result = -1;
    bool lockBackAfter = false;
    std::thread driver([&] {
      writer.run([&] {
        hostCall([&] {
          result = operation.run();
          lockBackAfter = qvoApiLockOwnedByCaller();
          return 0;
        });
      });
    });
    ASSERT_TRUE(latch_.waitEntered());
    // Host code on another thread gets the API lock while the sync waits.
    auto other = std::async(std::launch::async, [] { return hostCall([] { return qvoFileCheckExists("ram://old.dat"); }); });
    const bool otherRan = other.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    latch_.letGo();
    driver.join();
    EXPECT_TRUE(otherRan) << "the sync held the API lock";
    EXPECT_FALSE(latch_.lockHeldInside);
    EXPECT_TRUE(latch_.suspendedInside) << "a suspend would wait for the syncing thread";
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(lockBackAfter);
    EXPECT_EQ(latch_.inode, inodeOf(operation.synced));
    EXPECT_EQ(S_ISDIR(latch_.mode), operation.folder);
  }
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "moved.dat"));
}

// The sync works on a duplicate: a close of the file while it waits cannot
// hand its descriptor's number to another file that is then synced instead.
TEST_F(PosixSync, AFileClosedWhileItsSyncWaitsIsStillTheOneSynced) {
  latch_.hold = true;
  const qvoFile file = hostCall([] { return qvoFileOpen("ram://saved.dat", "wb"); });
  ASSERT_NE(file, qvoFile{});
  ASSERT_EQ(hostCall([&] { return qvoFileWrite(kRecord.data(), 1, int32_t(kRecord.size()), file); }),
            int32_t(kRecord.size()));
  AppThread writer;
  int32_t result = -1;
  std::thread driver([&] { writer.run([&] { result = hostCall([&] { return qvoFileFlush(file); }); }); });
  ASSERT_TRUE(latch_.waitEntered());
  hostCall([&] { return qvoFileClose(file); });
  const qvoFile reuser = hostCall([] { return qvoFileOpen("ram://other.dat", "wb"); });
  ASSERT_NE(reuser, qvoFile{});
  latch_.letGo();
  driver.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(latch_.inode, inodeOf("saved.dat"));
  hostCall([&] { return qvoFileClose(reuser); });
}

TEST_F(PosixSync, AFailedSyncIsAFailedFlushOrRename) {
  struct Case {
    int error;
    int32_t expected;
  };
  // A file system that cannot sync at all (EINVAL) keeps what it has.
  const Case cases[] = {{EIO, 1}, {ENOSPC, 1}, {EDQUOT, 1}, {EINVAL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    latch_.error = c.error;
    folder_.write("a.dat", "a");
    AppThread writer;
    writer.run([&] {
      hostCall([&] {
        const qvoFile file = qvoFileOpen("ram://f.dat", "wb");
        EXPECT_EQ(qvoFileWrite(kRecord.data(), 1, int32_t(kRecord.size()), file), int32_t(kRecord.size()));
        EXPECT_EQ(qvoFileFlush(file), c.expected);
        EXPECT_EQ(qvoFileGetError(), c.expected ? int32_t(QVO_FILE_ERR_DEVICE) : int32_t(QVO_ERR_NONE));
        // A failed flush leaves the data unsynced: the next flush tries again.
        const int before = latch_.entered;
        latch_.error = 0;
        EXPECT_EQ(qvoFileFlush(file), 0);
        EXPECT_EQ(latch_.entered - before, c.expected ? 1 : 0);
        latch_.error = c.error;
        qvoFileClose(file);

        // The name has moved, but it may not survive a power cut: the
        // caller must not count on it.
        EXPECT_EQ(qvoFileRename("ram://a.dat", "ram://b.dat"), c.expected);
        EXPECT_EQ(qvoFileGetError(), c.expected ? int32_t(QVO_FILE_ERR_DEVICE) : int32_t(QVO_ERR_NONE));
        EXPECT_EQ(qvoFileDelete("ram://b.dat"), 0);
        return 0;
      });
    });
  }
}

// Small writes wait in the file API's buffer until the flush writes them
// back: bytes the disk refuses then (a full disk) fail the flush too.
TEST_F(PosixSync, BufferedBytesTheDiskRefusesFailTheFlush) {
  std::filesystem::create_symlink("/dev/full", folder_.path() / "full");
  hostCall([] {
    const qvoFile full = qvoFileOpen("ram://full", "wb");
    EXPECT_NE(full, qvoFile{});
    EXPECT_EQ(qvoFileWrite("short", 1, 5, full), 5);
    EXPECT_EQ(qvoFileFlush(full), 1);
    qvoFileClose(full);
    return 0;
  });
}

}  // namespace
