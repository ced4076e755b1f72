// A record file from a newer version of the game is copied aside before
// anything is saved over it, and the record's parsed document never
// outlives a save or the profile's removal.
#include <gtest/gtest.h>

#include "module/game/base/xml_document_cache.h"
#include "module/game/services/player/test/player_safety_fixture.h"
#include "module/game/test/user_record_access.h"

namespace {

const char kNewerRecordCopy[] = "./Saves/713127305.dat.v9";
const char kSaidNewer[] = "./Saves/713127305.dat was written by a newer version of the game (file version 9)";

class UserRecordVersionTest : public PlayerSafetyTest {
 protected:
  // DemoUser's record as version 9 writes it, with an element this version
  // does not know.
  std::string writeVersion9(int32_t coins) {
    host().files[kIndexFile].bytes = indexText("DemoUser", {{"DemoUser", kDemoFileNumber}});
    const std::string text = recordText("DemoUser", coins, 9, "<Friends><Friend Name=\"Ivo\"/></Friends>");
    host().files[kDemoRecordFile].bytes = text;
    return text;
  }
};

TEST_F(UserRecordVersionTest, ANewerRecordIsCopiedAsideOnceBeforeItIsSavedOver) {
  const std::string original = writeVersion9(12);
  EXPECT_EQ(user().getCoins(), 12) << "what this version knows is read";
  EXPECT_EQ(file(kNewerRecordCopy), original);
  user().addCoins(1);
  user().addCoins(1);
  EXPECT_NE(file(kDemoRecordFile).find("<Root Version=\"5\">"), std::string::npos);
  EXPECT_EQ(file(kDemoRecordFile).find("Friends"), std::string::npos);
  EXPECT_EQ(file(kNewerRecordCopy), original) << "still there after two saves";
  EXPECT_EQ(saidLines(kSaidNewer),
            (Names{std::string(kSaidNewer) + ": a copy is kept as " + kNewerRecordCopy +
                   ", and this version reads what it knows of it"}));

  restart();
  EXPECT_EQ(user().getCoins(), 14);
  EXPECT_FALSE(exists(std::string(kNewerRecordCopy) + "-2")) << "a version-5 file is not copied";
}

TEST_F(UserRecordVersionTest, EachNewerFileIsKeptOnceAndNoneOverAnother) {
  const std::string first = writeVersion9(12);
  user();
  restart();  // no save: the same file again
  user();
  EXPECT_EQ(saidLines(kSaidNewer).size(), 1u);
  EXPECT_FALSE(exists(std::string(kNewerRecordCopy) + "-2"));
  restart();
  const std::string second = writeVersion9(40);
  user();
  EXPECT_EQ(file(kNewerRecordCopy), first);
  EXPECT_EQ(file(std::string(kNewerRecordCopy) + "-2"), second);
}

TEST_F(UserRecordVersionTest, WithoutACopyNothingIsSavedOverTheNewerFile) {
  const std::string original = writeVersion9(12);
  host().openErrors[std::string(kNewerRecordCopy) + ".new"] = 1003;
  user().addCoins(1);
  user().addCoins(1);
  EXPECT_EQ(file(kDemoRecordFile), original);
  EXPECT_EQ(saidLines("Cannot save ./Saves/713127305.dat:").size(), 1u);
  host().openErrors.clear();
  user().addCoins(1);
  EXPECT_EQ(file(kNewerRecordCopy), original);
  restart();
  EXPECT_EQ(user().getCoins(), 15) << "the save after the copy holds everything";
}

// The fault: saving never dropped the cached document, so a profile loaded
// at start, removed and made again came back with its old data.
TEST_F(UserRecordVersionTest, AProfileLoadedFromDiskRemovedAndMadeAgainStartsEmpty) {
  index().addUser("Ann");
  user().addCoins(50);
  user().addShopItem("hat", "CLOTHING", false);
  user().storeStars("T", 3);
  restart();
  ASSERT_EQ(index().recordFor("Ann")->getCoins(), 50) << "loaded from disk";
  index().switchTo("DemoUser");
  ASSERT_TRUE(index().removeUser("Ann"));
  index().addUser("Ann");
  EXPECT_EQ(user().getCoins(), 0);
  EXPECT_FALSE(user().hasShopItem("hat", "CLOTHING"));
  EXPECT_EQ(user().getStars("T"), 0);
  user().addCoins(1);
  restart();
  index().switchTo("Ann");
  EXPECT_EQ(user().getCoins(), 1);
}

TEST_F(UserRecordVersionTest, ASaveDropsTheRecordsCachedDocument) {
  user().addCoins(3);
  restart();
  const std::string path = UserRecordTestAccess::getPath(user());
  user().addCoins(4);
  PlayerFileWriter::instance()->waitIdle();
  const pugi::xml_node coins =
      XmlDocumentCache::instance()->getDocument(path).child("Root").child("User").child("GameStats").child("Coins");
  EXPECT_STREQ(coins.attribute("Value").value(), "7") << "the cache reads the saved file";
}

}  // namespace
