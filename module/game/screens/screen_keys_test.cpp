// The conversion of host keys into navigation codes, per screen family,
// with the trace line of the families that log.
#include "module/game/screens/screen_keys.h"

#include <string>
#include <vector>

#include "module/framework/input/cc_keypad_delegate.h"
#include "module/game/screens/dialogs/dialog_frame.h"
#include "module/game/test/game_fixture.h"

namespace {

class Recorder : public scene2d::CCKeypadDelegate {
 public:
  void keyAction(int32_t code) override { codes.push_back(code); }
  std::vector<int32_t> codes;
};

using K = KeyConversion;

TEST(KeyConversionTest, EachFamilyConvertsOnlyItsKeys) {
  // Columns: shared, menu, preloader, location scroller, end game, shop
  // basket, shop dialog, run scene.
  const K families[] = {K::kShared,     K::kMenu,       K::kPreloader,  K::kLocationScroller,
                        K::kEndGame,    K::kShopBasket, K::kShopDialog, K::kRunScene};
  const struct {
    int32_t host;
    int32_t codes[8];
  } rows[] = {
      {4, {96, 96, 0, 0, 96, 96, 96, 0}},      // Enter
      {8, {96, 96, 96, 96, 96, 96, 96, 96}},   // Space
      {71, {96, 96, 0, 96, 96, 96, 96, 0}},    // numeric-pad Enter
      {9, {21, 21, 21, 21, 21, 21, 21, 21}},   // Left
      {10, {19, 19, 19, 19, 19, 19, 19, 19}},  // Up
      {11, {22, 22, 22, 22, 22, 22, 22, 22}},  // Right
      {12, {20, 20, 20, 20, 20, 20, 20, 20}},  // Down
      {40, {0, 0, 0, 0, 99, 0, 0, 99}},        // R
      {14, {0, 0, 0, 0, 0, 97, 97, 0}},        // digit 1
      {48, {0, 0, 0, 0, 0, 0, 0, 48}},         // Z
      {1, {0, 0, 0, 0, 0, 0, 0, 0}},           // Esc goes to keyBackClicked, never here
      {2, {0, 0, 0, 0, 0, 0, 0, 0}},           // Tab
      {15, {0, 0, 0, 0, 0, 0, 0, 0}},          // digit 2
      {23, {0, 0, 0, 0, 0, 0, 0, 0}},          // A
      {49, {0, 0, 0, 0, 0, 0, 0, 0}},          // F1
      {127, {0, 0, 0, 0, 0, 0, 0, 0}},         // Menu
  };
  for (const auto& row : rows)
    for (int f = 0; f < 8; ++f) EXPECT_EQ(convertKey(families[f], row.host), row.codes[f]) << row.host << " in " << f;
}

class KeyDownTest : public GameTest {};

TEST_F(KeyDownTest, LoggingFamiliesTraceEveryCodeAndOnlyKnownCodesReachKeyAction) {
  const struct {
    K family;
    bool logs;
  } families[] = {{K::kShared, true},     {K::kMenu, false},       {K::kPreloader, true},  {K::kLocationScroller, false},
                  {K::kEndGame, true},    {K::kShopBasket, true},  {K::kShopDialog, true}, {K::kRunScene, false}};
  for (const auto& f : families) {
    host().output.clear();
    Recorder screen;
    keyDownToKeyAction(&screen, 23, f.family);  // A: nobody's key
    keyDownToKeyAction(&screen, 10, f.family);
    EXPECT_EQ(screen.codes, std::vector<int32_t>{19});
    const std::vector<std::string> expected =
        f.logs ? std::vector<std::string>{"->>   >> >> >> >> >> 23", "->>   >> >> >> >> >> 10"} : std::vector<std::string>{};
    EXPECT_EQ(logLines(), expected) << int(f.family);
  }
}

TEST(DialogStretchTest, OnlyAMessageWiderThanTheBackgroundOver1Point2Stretches) {
  const struct {
    float background, message, scale;
  } cases[] = {
      {600, 400, 1.0f},    // fits
      {600, 500, 1.0f},    // exactly 1.2 times: no stretch
      {600, 600, 1.2f},    // 1.2 x 600 / 600
      {600, 1000, 2.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(stretchedBackgroundScale(c.background, c.message, 1.0f), c.scale) << c.message;
}

}  // namespace
