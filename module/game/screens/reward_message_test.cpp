// The reward alert through a fake dialog extension.
#include <algorithm>
#include <climits>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/game/screens/reward_message.h"
#include "module/game/test/game_fixture.h"

namespace {

// One alert as the fake dialog received it, copied into strings so it outlives the caller's
// buffers.
struct ShownAlert {
  std::string message, title, buttons[3];
  int32_t result;
};
// Filled by alertBox and cleared in SetUp, so each test sees only its own alerts.
std::vector<ShownAlert> g_alerts;

int32_t alertBox(QkDialogAlert* alert) {
  g_alerts.push_back({alert->message, alert->title, {alert->buttons[0], alert->buttons[1], alert->buttons[2]},
                      alert->result});
  return 1;
}

class RewardMessageTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_alerts.clear();
  }
  void withDialog() {
    // Only the fifth entry of the extension's table is filled, with alertBox; the other four are
    // null.
    host().registerExtension("qvoDialog", {nullptr, nullptr, nullptr, nullptr, reinterpret_cast<void*>(alertBox)});
  }
  // The text file with the two texts in English; the table adds a space.
  void texts(const std::string& message, const std::string& title) {
    pugi::xml_document doc;
    pugi::xml_node log = doc.append_child("log");
    log.append_child("tapjoy_msg").append_attribute("eng") = message.c_str();
    log.append_child("tapjoy_congrats").append_attribute("eng") = title.c_str();
    std::ostringstream out;
    doc.save(out);
    // The fake host's localisation file, so Localization reads these two texts.
    host().files["localization_all.xml"].bytes = out.str();
  }
};

TEST_F(RewardMessageTest, ShowsTheAmountTheTitleAndOneOkButton) {
  withDialog();
  texts("You have earned %d coins!", "Congratulations!");
  showRewardMessage(250);
  ASSERT_EQ(g_alerts.size(), 1u);
  EXPECT_EQ(g_alerts[0].message, "You have earned 250 coins! ");
  EXPECT_EQ(g_alerts[0].title, "Congratulations! ");
  EXPECT_EQ(g_alerts[0].buttons[0], "Ok");
  EXPECT_EQ(g_alerts[0].buttons[1], "");
  EXPECT_EQ(g_alerts[0].buttons[2], "");
  EXPECT_EQ(g_alerts[0].result, -1);
}

TEST_F(RewardMessageTest, LocalisedTextsAreNeverUsedAsAFormat) {
  withDialog();
  // The message mixes format directives, a "%%" and a lone trailing '%'; the title has a "%%" and
  // a "%d".
  texts("%s%n %d%% and %d %x %", "100%% %d");
  showRewardMessage(7);
  ASSERT_EQ(g_alerts.size(), 1u);
  // Trace: "%s%n " copied, the first "%d" becomes 7, "%%" becomes "%", the second "%d", "%x" and
  // the lone '%' stay, and the table's space follows.
  EXPECT_EQ(g_alerts[0].message, "%s%n 7% and %d %x % ");
  // The title goes through QkStrLCopy, not formatRewardText, so "%%" and "%d" are kept.
  EXPECT_EQ(g_alerts[0].title, "100%% %d ") << "the title is copied as it is";
}

TEST_F(RewardMessageTest, LongTextsAreCutTo99Characters) {
  withDialog();
  texts("%d" + std::string(300, 'm'), std::string(300, 't'));
  showRewardMessage(12345);
  ASSERT_EQ(g_alerts.size(), 1u);
  // 5 digits plus 94 'm' fill the 99 characters; the table's space falls past the cut.
  EXPECT_EQ(g_alerts[0].message, "12345" + std::string(94, 'm'));
  // The 100-byte title buffer keeps 99 characters plus the terminator.
  EXPECT_EQ(g_alerts[0].title, std::string(99, 't'));
}

TEST_F(RewardMessageTest, MissingTextsShowBlanks) {
  withDialog();
  showRewardMessage(5);
  ASSERT_EQ(g_alerts.size(), 1u);
  // With no text file, each text comes back as the single space.
  EXPECT_EQ(g_alerts[0].message, " ");
  EXPECT_EQ(g_alerts[0].title, " ");
}

TEST_F(RewardMessageTest, NothingIsShownWithoutTheDialogExtension) {
  texts("%d", "");
  showRewardMessage(5);
  EXPECT_TRUE(g_alerts.empty());
  const auto& asked = host().extRequests;
  // The extension is looked up exactly once, by its folded name hash.
  EXPECT_EQ(std::count(asked.begin(), asked.end(), qvoHashNameFolded("qvoDialog")), 1);
  ASSERT_FALSE(host().asserts.empty());
  // The failed lookup leaves an assert naming the extension.
  EXPECT_EQ(host().asserts.back().second, "error loading extension: qvoDialog");
}

// Sizes below the text's length exercise the clipping; size 1 leaves room only for the terminator.
TEST(RewardTextTest, TheFirstPercentDTakesTheAmount) {
  struct Case {
    const char* text;
    int32_t amount;
    size_t size;
    const char* expected;
  } cases[] = {
      {"%d", 5, 100, "5"},
      {"%d%d", 5, 100, "5%d"},
      {"%%d %d", 5, 100, "%d 5"},
      {"50%", 5, 100, "50%"},
      {"%i %u %ld %d", 5, 100, "%i %u %ld 5"},
      {"<%d>", INT_MIN, 100, "<-2147483648>"},
      {"", 5, 100, ""},
      {"abcdef", 5, 4, "abc"},
      {"ab%d", 12345, 5, "ab12"},   // the amount is cut too
      {"%%%%", 5, 3, "%%"},
      {"x", 5, 1, ""},
  };
  for (const Case& c : cases) {
    char out[100];
    // Filling with '#' makes any byte left unterminated show up in the comparison.
    std::memset(out, '#', sizeof out);
    formatRewardText(out, c.size, c.text, c.amount);
    EXPECT_STREQ(out, c.expected) << c.text << " in " << c.size;
  }
}

}  // namespace
