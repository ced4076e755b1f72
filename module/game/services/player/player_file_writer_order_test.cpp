// The threaded writer lands files in the order they were handed over, so
// that an operation's safe order across two files holds on disk.
#include <gtest/gtest.h>

#include <algorithm>

#include "module/engine/ext/ext_stubs.h"
#include "module/game/services/player/test/player_safety_fixture.h"
#include "module/game/test/player_file_writer_access.h"
#include "module/game/test/user_record_access.h"

namespace {

class PlayerFileWriterOrderTest : public PlayerSafetyTest {
 protected:
  void SetUp() override {
    PlayerSafetyTest::SetUp();
    host().registerThreadExtension();
    QkExtResetAll();
  }
  void TearDown() override {
    host().releaseFlushes();
    PlayerSafetyTest::TearDown();
  }
  // Renames so far, once every file handed over has landed.
  size_t renamesSoFar() {
    PlayerFileWriter::instance()->waitIdle();
    return host().renames.size();
  }
  // The files renamed into place, in order, from the `from`-th rename on.
  Names landed(size_t from) {
    PlayerFileWriter::instance()->waitIdle();
    Names paths;
    for (size_t i = from; i < host().renames.size(); ++i)
      if (host().renames[i].first == host().renames[i].second + ".new") paths.push_back(host().renames[i].second);
    return paths;
  }
};

// The fault: a newer copy replaced a pending one wherever it sat, so it
// could land before files handed over after the copy it replaced (an index
// naming a new profile before the profile's record).
TEST_F(PlayerFileWriterOrderTest, FilesLandInTheOrderGiven) {
  PlayerFileWriter* writer = PlayerFileWriter::instance();
  host().directories.insert("./Saves/");
  host().holdFlushes();
  writer->submit("./Saves/a", "a1");
  ASSERT_TRUE(PlayerFileWriterTestAccess::threaded(*writer));
  ASSERT_TRUE(host().waitForHeldFlush()) << "the writer is inside the first save";
  writer->submit("./Saves/b", "b1");
  writer->submit("./Saves/a", "a2");
  writer->submit("./Saves/b", "b2");
  writer->submit("./Saves/b", "b3");
  host().releaseFlushes();
  EXPECT_EQ(landed(0), (Names{"./Saves/a", "./Saves/b", "./Saves/a", "./Saves/b"}))
      << "only the last copy handed over is replaced";
  EXPECT_EQ(file("./Saves/a"), "a2");
  EXPECT_EQ(file("./Saves/b"), "b3");
}

TEST_F(PlayerFileWriterOrderTest, AnAddedProfilesRecordLandsBeforeTheIndexNamesIt) {
  ProfileIndex::instance();
  ASSERT_TRUE(PlayerFileWriterTestAccess::threaded(*PlayerFileWriter::instance()));
  const size_t from = renamesSoFar();
  index().addUser("Ann");
  EXPECT_EQ(landed(from), (Names{"./Saves/193486370.dat", kIndexFile}));
}

TEST_F(PlayerFileWriterOrderTest, ARemovalDeletesTheRecordOnlyOnceTheIndexLanded) {
  index().addUser("Ann");
  const std::string annFile = UserRecordTestAccess::getPath(user());
  user().addCoins(7);
  index().switchTo("DemoUser");
  const size_t from = renamesSoFar();
  ASSERT_TRUE(index().removeUser("Ann"));
  const Names files = landed(from);
  EXPECT_FALSE(files.empty());
  EXPECT_EQ(std::count(files.begin(), files.end(), kIndexFile), std::ptrdiff_t(files.size())) << "the index only";
  EXPECT_FALSE(exists(annFile));
  EXPECT_EQ(file(kIndexFile).find("Ann"), std::string::npos);
}

}  // namespace
