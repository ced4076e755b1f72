// The limit on the items a record file may claim: 65535 copies in all and
// ids of at most 256 characters. A file beyond it loads with the rest left
// out and one log line, instead of gigabytes of copies.
#include <gtest/gtest.h>

#include <string>

#include "module/engine/test/thread_cpu_time.h"
#include "module/game/services/player/test/player_test_fixture.h"

namespace {

// Every case builds one profile, DemoUser, whose record is file 7, and counts the single log line
// that reports items left out.
class RecordLimitsTest : public PlayerTest {
 protected:
  // The active record after a start whose file's shop data is `shop`.
  UserRecord& loadWith(const std::string& shop) {
    restart();
    host().files.clear();
    host().files["./Saves/colgen.rao"].bytes =
        R"(<ActiveUser Name="DemoUser"/><User Name="DemoUser" File="7"/>)";
    // The shop text is placed between an opening and a closing ShopData tag. A case can close
    // ShopData early and reopen it, to put other elements beside it inside User.
    host().files["./Saves/7.dat"].bytes = R"(<?xml version="1.0"?><Root Version="5"><User Name="DemoUser"><ShopData>)" +
                                          shop + "</ShopData></User></Root>";
    // Output is cleared before the record is fetched, so limitLines() counts only lines written
    // from this point on.
    host().output.clear();
    return *UserRecord::current();
  }
  int limitLines() {
    int count = 0;
    for (const std::string& line : logLines())
      count += line == "./Saves/7.dat: items beyond what a record can hold were left out";
    return count;
  }
};

// 1000 items of 65535 copies claim 65,535,000 in all. gadget0 alone reaches the limit, so every
// later item is left out. The CPU-time check expects this to finish in under a second.
TEST_F(RecordLimitsTest, AThousandItemsOf65535CopiesLoadAsTheFirst65535) {
  std::string shop = R"(<Group ID="GADGETS">)";
  for (int i = 0; i < 1000; ++i) shop += "<Item ID=\"gadget" + std::to_string(i) + "\" Count=\"65535\"/>";
  shop += "</Group>";
  const double start = qkfake::threadCpuSeconds();
  UserRecord& record = loadWith(shop);
  EXPECT_LT(qkfake::threadCpuSeconds() - start, 1.0);
  EXPECT_EQ(record.countGadget("gadget0"), 65535);
  EXPECT_FALSE(record.hasShopItem("gadget1", "GADGETS"));
  EXPECT_EQ(limitLines(), 1);
}

// 257 characters is one over the id limit, and 256 is exactly at it. The track group uses elements
// named G and I, and the test still expects it to load by its ID attributes.
TEST_F(RecordLimitsTest, AnOverlongIdIsLeftOutAndTheRestKept) {
  UserRecord& record = loadWith(R"(<Group ID="GADGETS"><Item ID=")" + std::string(257, 'x') +
                                R"(" Count="3"/><Item ID="G" Count="2"/></Group><G ID="TRACKS"><I ID=")" +
                                std::string(256, 't') + R"(" Count="1"/></G>)");
  EXPECT_EQ(record.countGadget("G"), 2);
  EXPECT_EQ(record.countGadget(std::string(257, 'x')), 0);
  EXPECT_TRUE(record.isTrackUnlocked(std::string(256, 't')));
  EXPECT_EQ(limitLines(), 1);
}

TEST_F(RecordLimitsTest, CountsWithinTheLimitLoadSilently) {
  UserRecord& record =
      loadWith(R"(<Group ID="GADGETS"><Item ID="A" Count="65000"/><Item ID="B" Count="535"/></Group>)");
  // 65000 + 535 = 65535 hits the limit exactly, so nothing is left out and nothing is logged.
  EXPECT_EQ(record.countGadget("A") + record.countGadget("B"), 65535);
  EXPECT_EQ(limitLines(), 0);
}

TEST_F(RecordLimitsTest, ADistanceBeyondTheLimitsIsReadAsTheLimit) {
  const std::pair<const char*, float> cases[] = {
      {"3e38", UserRecord::kMaxDistance}, {"1e10", UserRecord::kMaxDistance}, {"-5", 0.0f},
      {"nan", 0.0f},                      {"1234.5", 1234.5f},
  };
  for (const auto& [value, expected] : cases) {
    // Closes ShopData, adds Statistics, and reopens ShopData, so the fixture's closing tag still
    // matches. Values too large are read as kMaxDistance, and negative values or nan as 0.
    const std::string statistics =
        std::string(R"(</ShopData><Statistics><Distance Value=")") + value + R"("/></Statistics><ShopData>)";
    EXPECT_EQ(loadWith(statistics).distance, expected) << value;
  }
}

}  // namespace
