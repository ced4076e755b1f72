// The key input buffer as a timeline of key events: what it holds, the
// age, whether it takes the player's keys, and what it logs.
#include <gtest/gtest.h>

#include "module/game/body/key_input_buffer.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/key_input_buffer_access.h"

namespace {

using Lines = std::vector<std::string>;

std::unique_ptr<KeyCombination> keys(int32_t code) {
  KeyEntry entry;
  entry.init(nullptr, code);
  return std::make_unique<KeyCombination>(std::vector<KeyEntry>{entry}, std::vector<KeyEntry>{}, true);
}

class KeyInputBufferTest : public GameTest {
 protected:
  enum Action { kTick, kSet, kSetIfEnabled, kDrop, kClear, kToggle, kDisable };

  struct Step {
    Action action;
    int32_t times;  // how often the action runs (ticks), or the key code stored
    int32_t held;   // the code held afterwards, 0 for none
    int32_t age;
    bool enabled;
    Lines logged;  // the lines this step logged
  };

  void play(const std::vector<Step>& steps) {
    KeyInputBuffer buffer;
    int row = 0;
    for (const Step& step : steps) {
      ++row;
      const size_t before = logLines().size();
      switch (step.action) {
        case kTick:
          for (int32_t i = 0; i < step.times; ++i) buffer.tick();
          break;
        case kSet:
          buffer.set(keys(step.times));
          break;
        case kSetIfEnabled:
          buffer.setIfEnabled(keys(step.times));
          break;
        case kDrop:
          buffer.drop();
          break;
        case kClear:
          buffer.clear();
          break;
        case kToggle:
          buffer.toggleEnabled();
          break;
        case kDisable:
          buffer.disable();
          break;
      }
      const KeyCombination* held = buffer.held();
      EXPECT_EQ(held ? held->keyCodes().at(0) : 0, step.held) << "row " << row;
      EXPECT_EQ(KeyInputBufferTestAccess::age(buffer), step.age) << "row " << row;
      EXPECT_EQ(buffer.isEnabled(), step.enabled) << "row " << row;
      const Lines lines = logLines();
      EXPECT_EQ(Lines(lines.begin() + long(before), lines.end()), step.logged) << "row " << row;
      EXPECT_EQ(KeyInputBufferTestAccess::lifetime(buffer), 21) << "row " << row;
    }
  }
};

TEST_F(KeyInputBufferTest, StartsEmptyEnabledWithLifetime21) {
  KeyInputBuffer buffer;
  EXPECT_EQ(buffer.held(), nullptr);
  EXPECT_EQ(KeyInputBufferTestAccess::age(buffer), 0);
  EXPECT_EQ(KeyInputBufferTestAccess::lifetime(buffer), 21);
  EXPECT_TRUE(buffer.isEnabled());
  buffer.tick();  // nothing held: nothing ages, nothing is logged
  EXPECT_EQ(KeyInputBufferTestAccess::age(buffer), 0);
  EXPECT_TRUE(logLines().empty());
}

TEST_F(KeyInputBufferTest, AHeldCombinationIsDroppedOnThe22ndTickAndANewStoreRestartsTheCount) {
  play({
      {kSetIfEnabled, 1, 1, 0, true, {}},
      {kTick, 21, 1, 21, true, {}},  // there for the 21 frame updates after the store
      {kTick, 1, 0, 21, true, {"clearAnimation"}},
      {kTick, 5, 0, 21, true, {}},
      {kSetIfEnabled, 2, 2, 0, true, {}},
      {kTick, 10, 2, 10, true, {}},
      {kSetIfEnabled, 3, 3, 0, true, {}},  // replaces the held one, age from 0 again
      {kTick, 21, 3, 21, true, {}},
      {kTick, 1, 0, 21, true, {"clearAnimation"}},
  });
}

TEST_F(KeyInputBufferTest, WhileDisabledThePlayersKeysAreRefusedButSetStillHolds) {
  play({
      {kSetIfEnabled, 1, 1, 0, true, {}},
      {kTick, 4, 1, 4, true, {}},
      {kDisable, 0, 1, 4, false, {}},
      {kSetIfEnabled, 2, 1, 4, false, {"Not Saved!!!"}},  // the old one stays, the refused one is freed
      {kTick, 1, 1, 5, false, {}},
      {kSet, 3, 3, 0, false, {}},  // an AI trigger's store ignores the flag
      {kTick, 22, 0, 21, false, {"clearAnimation"}},
  });
}

TEST_F(KeyInputBufferTest, TogglingOffDropsWithALogAndOnAgainIsQuiet) {
  play({
      {kSetIfEnabled, 4, 4, 0, true, {}},
      {kTick, 3, 4, 3, true, {}},
      {kToggle, 0, 0, 3, false, {"clearAnimation"}},
      {kSetIfEnabled, 1, 0, 3, false, {"Not Saved!!!"}},
      {kToggle, 0, 0, 3, true, {}},
      {kSetIfEnabled, 1, 1, 0, true, {}},
      {kToggle, 0, 0, 0, false, {"clearAnimation"}},
      {kToggle, 0, 0, 0, true, {}},
  });
}

TEST_F(KeyInputBufferTest, DropEmptiesAndClearAlsoEnablesBothKeepingTheAge) {
  play({
      {kSetIfEnabled, 2, 2, 0, true, {}},
      {kTick, 7, 2, 7, true, {}},
      {kDrop, 0, 0, 7, true, {"clearAnimation"}},
      {kDrop, 0, 0, 7, true, {"clearAnimation"}},  // logs even with nothing held
      {kSet, 1, 1, 0, true, {}},
      {kTick, 2, 1, 2, true, {}},
      {kDisable, 0, 1, 2, false, {}},
      {kClear, 0, 0, 2, true, {"clearAnimation"}},
      {kSetIfEnabled, 3, 3, 0, true, {}},
  });
}

}  // namespace
