// The writer thread: saves return at once, pending snapshots of one file
// are replaced by newer ones, and readers and the end of the process wait
// for the last save.
#include <gtest/gtest.h>

#include <thread>

#include "module/engine/ext/ext_stubs.h"

#include "module/game/services/player/test/player_test_fixture.h"
#include "module/game/test/player_file_writer_access.h"
#include "module/game/test/user_record_access.h"

namespace {

class PlayerFileWriterTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    // The run-time layer probed for threads at start: forget that answer.
    host().registerThreadExtension();
    QkExtResetAll();
    UserRecord::current();
    PlayerFileWriter::instance()->waitIdle();
    ASSERT_TRUE(PlayerFileWriterTestAccess::threaded(*PlayerFileWriter::instance()));
  }
  void TearDown() override {
    host().releaseFlushes();
    PlayerTest::TearDown();
  }
  // The bytes on disk now, without waiting for the writer.
  std::string onDisk(const std::string& path) {
    std::lock_guard<std::recursive_mutex> guard(host().lock);
    auto it = host().files.find(path);
    return it == host().files.end() ? "<none>" : it->second.bytes;
  }
  static bool holdsCoins(const std::string& text, int coins) {
    return text.find("<Coins Value=\"" + std::to_string(coins) + "\" />") != std::string::npos;
  }
};

TEST_F(PlayerFileWriterTest, SavesReturnAtOnceAndTheLastOneLands) {
  host().holdFlushes();
  user().addCoins(1);
  ASSERT_TRUE(host().waitForHeldFlush()) << "the writer is inside the first save";
  user().addCoins(1);
  user().addCoins(1);
  EXPECT_TRUE(holdsCoins(onDisk(kDemoRecordFile), 0)) << "nothing landed while the flush is held";
  host().releaseFlushes();
  EXPECT_TRUE(holdsCoins(file(kDemoRecordFile), 3));
  int renamesIntoPlace = 0;
  for (const auto& [from, to] : host().renames) renamesIntoPlace += to == kDemoRecordFile;
  EXPECT_EQ(renamesIntoPlace, 3) << "the first save, then one for the two that were pending (and the first start)";
}

TEST_F(PlayerFileWriterTest, LoadingAndRemovingWaitForTheWriter) {
  ProfileIndex::instance()->addUser("Ann");
  const std::string annFile = UserRecordTestAccess::getPath(user());
  user().addCoins(7);
  host().holdFlushes();
  user().addCoins(1);
  ASSERT_TRUE(host().waitForHeldFlush());
  std::thread release([&] {
    std::this_thread::yield();
    host().releaseFlushes();
  });
  EXPECT_TRUE(ProfileIndex::instance()->removeUser("Ann"));
  release.join();
  EXPECT_EQ(onDisk(annFile), "<none>") << "the pending save landed before the file was deleted";
  EXPECT_EQ(onDisk(annFile + ".bak"), "<none>");
}

TEST_F(PlayerFileWriterTest, TheEndOfTheProcessWaitsForTheLastSave) {
  host().holdFlushes();
  user().addCoins(1);
  ASSERT_TRUE(host().waitForHeldFlush());
  user().addCoins(41);
  std::thread release([&] { host().releaseFlushes(); });
  PlayerFileWriter::shutdown();
  release.join();
  EXPECT_TRUE(holdsCoins(onDisk(kDemoRecordFile), 42));
  EXPECT_EQ(host().threadsJoined, 1);
}

}  // namespace
