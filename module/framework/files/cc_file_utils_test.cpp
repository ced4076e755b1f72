/*
 * Checks the file lookup over the fake host: how candidate paths are composed, how a path beside a
 * file is joined without touching the file system, which names the resolved-path cache keeps and
 * for how long, how whole files are read and when a read gives nothing, and the class's name hash.
 * The fixture's host counts existence checks and open requests per path, and the tests watch those
 * counts to see whether a lookup reached the file system at all.
 */
#include <string>

#include "module/engine/api/api_stubs.h"
#include "module/framework/base/cc_class_name_hash.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/test/files_test_fixture.h"

using namespace scene2d;

namespace {

using FileUtilsTest = FilesTest;

// Each case traces the composition; for "ui/a.png" with "hd" under "data" it is "data" + "/" +
// "ui/" + "hd" + "/" + "a.png". A trailing "/" on the search path or the resolution directory is
// not doubled, and an empty name under "data" still gets the separator, giving "data/".
TEST_F(FileUtilsTest, PathsAreComposedWithTheResolutionDirectoryBeforeTheFileName) {
  struct Case {
    const char *name, *resolution, *search, *expected;
  } cases[] = {
      {"a.png", "", "", "a.png"},
      {"ui/a.png", "hd", "data", "data/ui/hd/a.png"},
      {"a.png", "hd", "data/", "data/hd/a.png"},
      {"a.png", "hd/", "", "hd/a.png"},
      {"ui/a.png", "", "", "ui/a.png"},
      {"ui/a.png", "", "data", "data/ui/a.png"},
      {"a/b/c.png", "x", "", "a/b/x/c.png"},
      {"", "", "data", "data/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(CCFileUtils::composePath(c.name, c.resolution, c.search)), c.expected)
        << c.name << " | " << c.resolution << " | " << c.search;
}

TEST_F(FileUtilsTest, APathBesideAFileTakesTheFilesDirectoryAndTheLookedUpName) {
  // Two replacements: "b2.png" maps to a path with its own directory, and "empty.png" maps to an
  // empty string, which lookupFilename treats as no replacement.
  auto* lookup = CCDictionary::create();
  lookup->setObject(CCString::create("pages/b@2.png"), "b2.png");
  lookup->setObject(CCString::create(""), "empty.png");
  files()->setFilenameLookupDictionary(lookup);
  struct Case {
    const char *name, *beside, *expected;
  } cases[] = {
      {"b.png", "fonts/x.fnt", "fonts/b.png"},
      {"b.png", "x.fnt", "b.png"},
      {"b.png", "a/b/x.fnt", "a/b/b.png"},
      {"b.png", "fonts/", "fonts/b.png"},
      {"b2.png", "fonts/x.fnt", "fonts/pages/b@2.png"},
      {"empty.png", "fonts/x.fnt", "fonts/empty.png"},  // an empty replacement is no replacement
  };
  for (const Case& c : cases) EXPECT_STREQ(files()->pathBesideFile(c.name, c.beside), c.expected) << c.name;
  // The file system is not asked.
  EXPECT_TRUE(host().existenceChecks.empty());
  EXPECT_TRUE(host().openRequests.empty());
}

TEST_F(FileUtilsTest, AnExistingNameIsAskedForOnceUntilTheCacheIsPurged) {
  put("a.png", "png");
  EXPECT_EQ(text(files()->fullPathForFilename("a.png")), "a.png");
  EXPECT_EQ(text(files()->fullPathForFilename("a.png")), "a.png");
  // The second call is answered from the cache, so the count stays at one.
  EXPECT_EQ(existenceChecks("a.png"), 1);

  // Found once, the name stays found even when the file goes.
  host().files.erase("a.png");
  EXPECT_EQ(text(files()->fullPathForFilename("a.png")), "a.png");
  // The cache is never re-validated; after the file is erased, the cached path still comes back
  // with no new check.
  EXPECT_EQ(existenceChecks("a.png"), 1);

  CCFileUtils::purgeCachedEntries();
  EXPECT_EQ(text(files()->fullPathForFilename("a.png")), "a.png");
  // After the purge the name is checked again, so the count reaches two.
  EXPECT_EQ(existenceChecks("a.png"), 2);
}

TEST_F(FileUtilsTest, AMissingNameIsAskedForEveryTimeAndASlashNameNever) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(text(files()->fullPathForFilename("missing.png")), "missing.png");
    EXPECT_EQ(text(files()->fullPathForFilename("/abs/a.png")), "/abs/a.png");
  }
  // A missing name is never cached, so each of the three calls checks it again. A name that begins
  // with "/" is returned as it is and is never checked.
  EXPECT_EQ(existenceChecks("missing.png"), 3);
  EXPECT_EQ(host().existenceChecks.count("/abs/a.png"), 0u);

  // A slash name that exists is not cached either.
  put("/abs/a.png", "png");
  files()->fullPathForFilename("/abs/a.png");
  EXPECT_EQ(host().existenceChecks.count("/abs/a.png"), 0u);
}

TEST_F(FileUtilsTest, ALookedUpNameIsFoundUnderItsReplacementAndCachedUnderTheNameAsPassed) {
  auto* lookup = CCDictionary::create();
  // The lookup dictionary maps "Arial.ttf" to "fonts/DejaVuSans.ttf"; names that have no entry
  // pass through unchanged.
  lookup->setObject(CCString::create("fonts/DejaVuSans.ttf"), "Arial.ttf");
  files()->setFilenameLookupDictionary(lookup);
  put("fonts/DejaVuSans.ttf", "ttf");
  EXPECT_EQ(text(files()->lookupFilename("Arial.ttf")), "fonts/DejaVuSans.ttf");
  EXPECT_EQ(text(files()->lookupFilename("Other.ttf")), "Other.ttf");
  EXPECT_EQ(text(files()->fullPathForFilename("Arial.ttf")), "fonts/DejaVuSans.ttf");
  EXPECT_EQ(text(files()->fullPathForFilename("Arial.ttf")), "fonts/DejaVuSans.ttf");
  // The existence check goes to the replacement only. The cache entry is keyed by "Arial.ttf", so
  // the repeated call adds no further check.
  EXPECT_EQ(existenceChecks("fonts/DejaVuSans.ttf"), 1);
  EXPECT_EQ(host().existenceChecks.count("Arial.ttf"), 0u);
  // A missing replacement comes back as the name as passed.
  lookup->setObject(CCString::create("fonts/none.ttf"), "Gone.ttf");
  EXPECT_EQ(text(files()->fullPathForFilename("Gone.ttf")), "Gone.ttf");
}

TEST_F(FileUtilsTest, TheCacheIsFreedWhenTheRunTimeLayerShutsDown) {
  // The name is longer than any short-string buffer, so the cached copy takes heap blocks that
  // frameworkBlocks counts.
  const std::string name = "textures/a-name-longer-than-any-short-string.png";
  put(name, "png");
  CCFileUtils* utils = files();
  const size_t before = frameworkBlocks();
  utils->fullPathForFilename(name.c_str());
  const size_t cached = frameworkBlocks();
  EXPECT_GT(cached, before);
  // Shutting down the run-time layer runs the cache's exit hook, which destroys the map and brings
  // the block count back to its earlier value.
  QkCrtShutdown(0);
  EXPECT_EQ(frameworkBlocks(), before);
  QkCrtStartup();
  // The cache is made again on the next insertion.
  utils->fullPathForFilename(name.c_str());
  // The cache was rebuilt empty, so this second resolution of the name checks the file again.
  EXPECT_EQ(existenceChecks(name), 2);
}

TEST_F(FileUtilsTest, PurgeAndSharedAgainGiveTheDefaultListsAndAnEmptyCache) {
  put("a.png", "png");
  auto* lookup = CCDictionary::create();
  // The key "a.png" is replaced by "b.png". The first resolution of "b.png" misses and is not
  // cached; once "b.png" is put, the second resolution finds and caches it.
  lookup->setObject(CCString::create("b.png"), "a.png");
  files()->setFilenameLookupDictionary(lookup);
  files()->fullPathForFilename("b.png");
  put("b.png", "png");
  files()->fullPathForFilename("b.png");
  CCFileUtils::purgeShared();
  // purgeShared does nothing when there is no singleton.
  CCFileUtils::purgeShared();  // a second purge finds nothing to do

  host().existenceChecks.clear();
  // One candidate only, the name itself: one empty search path and one
  // empty resolution directory, and no lookup dictionary any more.
  EXPECT_EQ(text(files()->fullPathForFilename("a.png")), "a.png");
  EXPECT_EQ(text(files()->fullPathForFilename("b.png")), "b.png");
  // After the purge there is no dictionary, so "a.png" is checked under its own name, and the
  // emptied cache makes "b.png" checked again; each is checked once.
  EXPECT_EQ(host().existenceChecks, (std::map<std::string, int>{{"a.png", 1}, {"b.png", 1}}));
}

TEST_F(FileUtilsTest, FileDataIsTheWholeFileOrNothing) {
  // In "rb" mode the bytes come back exactly, including the zero byte and the CR LF.
  put("bin.dat", std::string("a\0b\r\nc", 6));
  put("empty.dat", "");
  {
    const FileData data = files()->getFileData("bin.dat", "rb");
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data()), data.size()), std::string("a\0b\r\nc", 6));
    // An empty file is read, as empty.
    const FileData empty = files()->getFileData("empty.dat", "rb");
    EXPECT_TRUE(empty);
    EXPECT_EQ(empty.size(), 0u);
    const FileData missing = files()->getFileData("missing.dat", "rb");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.size(), 0u);
  }
  // The last open request was for the missing file, and every file that was opened has been
  // closed.
  EXPECT_EQ(host().openRequests.back(), (std::pair<std::string, std::string>{"missing.dat", "rb"}));
  EXPECT_TRUE(host().openFiles.empty());
}

// A host whose sizes are 4 bytes more than a read gives, as a text-mode
// read of a file with four CR LF line ends is.
int32_t sizePlusFour(qvoFile file) {
  return reinterpret_cast<int32_t (*)(qvoFile)>(qkfake::FakeHost::function("qvoFileGetSize"))(file) + 4;
}

TEST_F(FileUtilsTest, AShortBinaryReadFailsAndAShortTextReadKeepsAZeroTail) {
  put("a.dat", "abcdef");
  host().replaced["qvoFileGetSize"] = reinterpret_cast<void*>(sizePlusFour);
  // Rebinding installs the replaced size function.
  host().bind();
  const FileData binary = files()->getFileData("a.dat", "rb");
  // The size is reported as 10 but only 6 bytes are read, so a binary read gives an empty result.
  EXPECT_FALSE(binary);
  EXPECT_EQ(binary.size(), 0u);
  // A text read keeps the reported size of 10: the 6 bytes read followed by 4 zero bytes.
  const FileData textData = files()->getFileData("a.dat", "rt");
  ASSERT_TRUE(textData);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(textData.data()), textData.size()),
            std::string("abcdef\0\0\0\0", 10));
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(FileUtilsTest, FileDataFailsCleanlyWhenTheHostHasNoMemory) {
  put("a.dat", "abc");
  // Resolved first: the cache's own blocks are not what is tested.
  CCFileUtils* utils = files();
  utils->fullPathForFilename("a.dat");
  host().failNextAllocation = true;
  EXPECT_FALSE(utils->getFileData("a.dat", "rb"));
  EXPECT_TRUE(host().openFiles.empty());
}

TEST_F(FileUtilsTest, AStringFromAFileIsItsTextUpToTheFirstZeroByte) {
  // The file is 23 bytes long. The string stops at the zero byte, and the CR LF survives because
  // the read is done in "rb" mode.
  put("t.txt", std::string("line one\r\nline two\0tail", 23));
  const CCString* string = CCString::createWithContentsOfFile("t.txt");
  ASSERT_NE(string, nullptr);
  EXPECT_STREQ(string->getCString(), "line one\r\nline two");
  EXPECT_EQ(string->getAutoreleaseCount(), 1u);
  EXPECT_EQ(host().openRequests.back().second, "rb");
  EXPECT_EQ(CCString::createWithContentsOfFile("missing.txt"), nullptr);
}

TEST_F(FileUtilsTest, TheWritablePathIsTheHostsDataDrive) {
  EXPECT_STREQ(files()->getWritablePath(), "ram://");
}

TEST_F(FileUtilsTest, TheClassIsKnownByTheHashOfItsName) {
  EXPECT_EQ(files()->classTypeHash(), ccClassNameHash("CCFileUtils"));
  // The hash ignores case, so both spellings of the class name give the same value.
  EXPECT_EQ(files()->classTypeHash(), ccClassNameHash("ccfileutils"));
}

// The hash starts at 0. For each byte, it multiplies by a constant and then xors in the byte
// upper-cased. So "a" gives 0x41, "ab" gives 0x41 times the constant xor 0x42, and "_" and "1" are
// left as they are by upper-casing.
TEST(ClassNameHash, MultipliesThenMixesInEachUpperCaseByte) {
  struct Case {
    const char* text;
    uint32_t hash;
  } cases[] = {
      {"", 0u},
      {"a", 0x41u},
      {"A", 0x41u},
      {"ab", (0x41u * 16777619u) ^ 0x42u},
      {"CCDirector", 0xf34ed0dau},
      {"ccdirector", 0xf34ed0dau},
      {"a_1", (((0x41u * 16777619u) ^ 0x5Fu) * 16777619u) ^ 0x31u},
  };
  for (const Case& c : cases) EXPECT_EQ(ccClassNameHash(c.text), c.hash) << c.text;
}

}  // namespace
