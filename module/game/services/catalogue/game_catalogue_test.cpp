// The catalogue read from the fake host's files.
#include "module/game/services/catalogue/game_catalogue.h"

#include <algorithm>

#include "module/game/services/catalogue/test/catalogue_test_files.h"
#include "module/game/test/game_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Each test destroys the catalogue in TearDown, because instance() keeps the first catalogue it
// reads; without this, a later test would see the files of an earlier one.
class GameCatalogueTest : public GameTest {
 protected:
  void TearDown() override {
    GameCatalogue::destroy();
    GameTest::TearDown();
  }

  // Both files must be in the fake host's table before the first instance() call, since loading
  // happens only then and later changes to the table are not read.
  void putFiles(const std::string& list, const std::string& shop) {
    host().files["List_payed.xml"].bytes = list;
    host().files["Shop_payed.xml"].bytes = shop;
  }

  // rfind with position 0 only matches at the start, so this keeps the lines that begin with
  // "scene2d debug info [" followed by the prefix.
  std::vector<std::string> traces(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : qkfake::FakeHost::get().output)
      if (line.rfind("scene2d debug info [" + prefix, 0) == 0) lines.push_back(line);
    return lines;
  }
};

TEST_F(GameCatalogueTest, TheTestFilesMakeTheExpectedCatalogue) {
  putFiles(kListFile, kShopFile);
  expectTheCatalogueOfTheTestFiles();
}

// A second instance() returns the same object. The host sees one "rb" open per file, list before
// shop, and no file is still open afterwards.
TEST_F(GameCatalogueTest, BothFilesAreReadOnceWholeByBareName) {
  putFiles(kListFile, kShopFile);
  GameCatalogue* catalogue = GameCatalogue::instance();
  EXPECT_EQ(GameCatalogue::instance(), catalogue);
  using Requests = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(host().openRequests, (Requests{{"List_payed.xml", "rb"}, {"Shop_payed.xml", "rb"}}));
  EXPECT_TRUE(host().openFiles.empty());
}

// The list file and the shop file are parsed independently. A broken list still yields the shop's
// 3 tricks (flip, both, roll), and a broken shop still yields the list's 3 locations.
TEST_F(GameCatalogueTest, AMissingOrBrokenFileLeavesOnlyItsPartEmpty) {
  struct Case {
    const char* what;
    const char* list;  // null: no file
    const char* shop;
    size_t locations;
    size_t tricks;
  };
  const Case cases[] = {
      {"no list file", nullptr, kShopFile, 0, 3},
      {"no shop file", kListFile, nullptr, 3, 0},
      {"a broken list file", "<LocationList><Locations><L Name='a'></Locations>", kShopFile, 0, 3},
      {"a broken shop file", kListFile, "<Shop><C Name='TRICK'><I Name='x'/>", 3, 0},
      {"empty files", "", "", 0, 0},
      {"other roots", "<Shop/>", "<LocationList/>", 0, 0},
      {"neither file", nullptr, nullptr, 0, 0},
  };
  // Each case starts from a cleared file table and ends with destroy(), so the next case's
  // instance() reads its own files.
  for (const Case& c : cases) {
    host().files.clear();
    if (c.list) host().files["List_payed.xml"].bytes = c.list;
    if (c.shop) host().files["Shop_payed.xml"].bytes = c.shop;
    GameCatalogue* catalogue = GameCatalogue::instance();
    EXPECT_EQ(catalogue->getLocationList().size(), c.locations) << c.what;
    EXPECT_EQ(catalogue->getTricks().size(), c.tricks) << c.what;
    // CITY_1 is found exactly when the list file produced locations, so the track lookup follows
    // the location count.
    EXPECT_EQ(catalogue->findTrack("CITY_1") != nullptr, c.locations > 0) << c.what;
    GameCatalogue::destroy();
  }
}

TEST_F(GameCatalogueTest, TheEncodingIsDetectedNotTakenForUtf8) {
  // UTF-16 little-endian with its byte order mark.
  const std::u16string text = u"\uFEFF<Shop><C Name=\"TRICK\"><I Name=\"salto\u00e9\"/></C></Shop>";
  // Each UTF-16 code unit is written as its low byte and then its high byte, giving little-endian
  // bytes after the byte order mark.
  std::string utf16;
  for (char16_t c : text) {
    utf16 += char(c & 0xFF);
    utf16 += char(c >> 8);
  }
  putFiles("", utf16);
  // The name must arrive as UTF-8, with é stored as the bytes C3 A9, which shows the shop file was
  // decoded from UTF-16 rather than read as raw bytes.
  EXPECT_TRUE(GameCatalogue::instance()->hasTrick("salto\xC3\xA9"));
}

TEST_F(GameCatalogueTest, NameComparisonsAreTracedExceptForTracks) {
  putFiles(kListFile, kShopFile);
  GameCatalogue* catalogue = GameCatalogue::instance();
  // Loading writes its own trace lines, so the output is cleared first; only the lookups'
  // comparisons remain to check.
  host().output.clear();
  catalogue->findLocation("PARK");
  // findLocation compares names in file order and stops at the first match: CITY is traced, then
  // PARK, and the third location is never reached.
  EXPECT_EQ(traces("->"), (Names{"scene2d debug info [-> CITY PARK]", "scene2d debug info [-> PARK PARK]"}));
  host().output.clear();
  catalogue->findTrack("PARK_1");
  EXPECT_TRUE(host().output.empty());
  catalogue->hasTrick("roll");
  // hasTrick walks the TRICK items in file order and stops at roll, the third item.
  EXPECT_EQ(traces("->"), (Names{"scene2d debug info [-> flip roll]", "scene2d debug info [-> both roll]",
                                 "scene2d debug info [-> roll roll]"}));
}

TEST_F(GameCatalogueTest, EachTrackTracesItsNameAndItsTricks) {
  putFiles(kListFile, "");
  GameCatalogue::instance();
  const std::vector<std::string>& output = host().output;
  auto first = std::find(output.begin(), output.end(), "scene2d debug info [Track name = CITY_1]");
  ASSERT_NE(first, output.end());
  ASSERT_GE(output.end() - first, 3);
  EXPECT_EQ(first[1], "scene2d debug info [flip]");
  EXPECT_EQ(first[2], "scene2d debug info [roll]");
  // Nine track traces come from 7 tracks in CITY, 2 in PARK and none in the second CITY.
  EXPECT_EQ(traces("Track name = ").size(), 9u);
}

TEST_F(GameCatalogueTest, ATrickNameIsTracedAsPlainText) {
  putFiles(R"(<LocationList><Locations><L><Groups><G><T Name="t"><Tricks><K Name="100%s%n"/></Tricks></T>
             </G></Groups></L></Locations></LocationList>)",
           "");
  EXPECT_EQ(GameCatalogue::instance()->findTrack("t")->getTricks(), Names{"100%s%n"});
  // The % characters appear unchanged in the trace, so the trick name is logged as an argument and
  // not used as a format.
  EXPECT_NE(std::find(host().output.begin(), host().output.end(), "scene2d debug info [100%s%n]"), host().output.end());
}

// Text between elements is ignored. The elements L, G and T count as location, group and track by
// their position alone, whatever their names.
TEST_F(GameCatalogueTest, OnlyElementsCountAsEntries) {
  putFiles(R"(<LocationList><Locations>text<L Name="a"><Groups>more<G Name="STORY">words<T Name="t"/></G></Groups>
             </L></Locations></LocationList>)",
           R"(<Shop>x<C Name="TRICK">y<I Name="i"/></C></Shop>)");
  GameCatalogue* catalogue = GameCatalogue::instance();
  ASSERT_EQ(catalogue->getLocationList().size(), 1u);
  EXPECT_EQ(namesOf(catalogue->getLocationList()[0]->getTracks()), Names{"t"});
  EXPECT_EQ(namesOf(catalogue->getTricks()), Names{"i"});
}

}  // namespace
