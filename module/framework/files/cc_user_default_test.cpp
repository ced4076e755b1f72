/*
 * Checks the user-defaults file over the fake host: creation with its root element, one load
 * written back by the purge, recovery of a broken file, a purge without an instance, and no
 * instance while the file cannot be opened.
 */
#include <string>

#include "module/framework/files/test/files_test_fixture.h"

using namespace scene2d;

namespace {

constexpr char kPath[] = "ram://UserDefault.xml";

class UserDefaultTest : public FilesTest {
 protected:
  // "<absent>" stands for a path the host holds no file for.
  std::string file() { return host().files.count(kPath) ? host().files[kPath].bytes : "<absent>"; }
};

TEST_F(UserDefaultTest, TheFileIsMadeOnTheWritableDriveWithItsRootElement) {
  ASSERT_NE(CCUserDefault::shared(), nullptr);
  EXPECT_STREQ(CCUserDefault::path(), kPath);
  EXPECT_NE(file().find("<userDefaultRoot/>"), std::string::npos) << file();
  EXPECT_EQ(file().rfind("<?xml version=\"1.0\"", 0), 0u) << file();
  // One instance for the run.
  EXPECT_EQ(CCUserDefault::shared(), CCUserDefault::shared());
}

TEST_F(UserDefaultTest, AnExistingFileIsLoadedOnceAndSavedBackByThePurge) {
  host().files[kPath].bytes = "<?xml version=\"1.0\"?><userDefaultRoot><volume>7</volume></userDefaultRoot>";
  ASSERT_NE(CCUserDefault::shared(), nullptr);
  // What the purge writes is the document as loaded, not what the file
  // holds by then.
  host().files[kPath].bytes = "changed";
  CCUserDefault::purgeShared();
  EXPECT_NE(file().find("<volume>7</volume>"), std::string::npos) << file();
  EXPECT_NE(file().find("<userDefaultRoot>"), std::string::npos) << file();
}

TEST_F(UserDefaultTest, ABrokenFileIsRecoveredAsFarAsItGoes) {
  // The file is cut off inside an unclosed element. Recovery keeps the complete first child, and
  // nothing is printed because errors are suppressed.
  host().files[kPath].bytes = "<userDefaultRoot><a>1</a><b>2";
  ASSERT_NE(CCUserDefault::shared(), nullptr);
  CCUserDefault::purgeShared();
  EXPECT_NE(file().find("<a>1</a>"), std::string::npos) << file();
  EXPECT_TRUE(host().output.empty()) << host().allOutput();
}

TEST_F(UserDefaultTest, APurgeWithoutAnInstanceTouchesNoFile) {
  CCUserDefault::purgeShared();
  EXPECT_TRUE(host().openRequests.empty());
  EXPECT_EQ(file(), "<absent>");
}

TEST_F(UserDefaultTest, AFileThatCannotBeMadeGivesNoInstance) {
  // Every open of the path fails, so the file is neither readable nor creatable.
  host().openErrors[kPath] = 1003;
  EXPECT_EQ(CCUserDefault::shared(), nullptr);
  host().openErrors.clear();
  EXPECT_NE(CCUserDefault::shared(), nullptr);
}

}  // namespace
