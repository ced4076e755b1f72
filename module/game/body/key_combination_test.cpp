// Key combinations: reading them from level XML, copying, comparing them
// (in order, press type aside) and matching them against the Keys events
// of a move (in any order, press type included, mirrored facing left).
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <climits>

#include "module/game/body/key_combination.h"
#include "module/game/body/moves/interval_event.h"
#include "module/game/body/moves/move_reaction.h"
#include "module/game/body/moves/move_transition.h"

namespace {

using Codes = std::vector<int32_t>;

// Builds a combination straight from codes, without XML, so rows can hold any code, duplicates
// included. Each entry gets a null ref through init.
KeyCombination combination(const std::vector<int32_t>& keys, const std::vector<int32_t>& addKeys, bool pressType) {
  auto entries = [](const std::vector<int32_t>& codes) {
    std::vector<KeyEntry> out;
    for (const int32_t code : codes) {
      KeyEntry entry;
      entry.init(nullptr, code);
      out.push_back(entry);
    }
    return out;
  };
  return KeyCombination(entries(keys), entries(addKeys), pressType);
}

// The reaction has no transitions or sounds, so only the event's keys, additional keys and press
// type affect matches.
KeysEvent keysEvent(Point3D keys, Point3D addKeys, bool pressType) {
  return KeysEvent(std::make_unique<MoveReaction>(std::vector<MoveTransition*>{}, std::vector<ReactionSound>{}),
                   pressType, keys, addKeys);
}

// Each row wraps its attributes in an element and checks both code lists and the press flag.
// Non-numeric values such as 'up' or '' are expected to give no key, as if they were 0.
TEST(KeyCombinationTest, FromXmlReadsRealsKeepsValuesAboveZeroTruncatedInOrder) {
  const struct {
    const char* attributes;
    Codes keys;
    Codes addKeys;
    bool pressType;
  } cases[] = {
      {"", {}, {}, false},
      {"Key1='0' Key2='3'", {3}, {}, false},
      {"Key1='2.9'", {2}, {}, false},
      {"Key1='-1' Key2='4'", {4}, {}, false},
      {"Key2='1' Key1='2'", {2, 1}, {}, false},  // Key1 first whatever the attribute order
      {"Key1='1' Key2='2' AddKey1='3' AddKey2='4' PressType='1'", {1, 2}, {3, 4}, true},
      {"AddKey2='0.5' AddKey1='1.5' PressType='yes'", {}, {1, 0}, true},
      {"Key1='0.99' PressType='0'", {0}, {}, false},  // above 0, truncated to code 0
      {"Key1='up' Key2='' PressType='no'", {}, {}, false},
      {"Key1='1e30' Key2='-1e30'", {INT32_MAX}, {}, false},  // saturated, not undefined
      {"Key1='nan' Key2='inf'", {INT32_MAX}, {}, false},
  };
  for (const auto& c : cases) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((std::string("<Trigger ") + c.attributes + "/>").c_str()));
    const std::unique_ptr<KeyCombination> read = KeyCombination::fromXml(document.first_child());
    // Even with no attributes, fromXml answers a combination, with empty lists and press type
    // false.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->keyCodes(), c.keys) << c.attributes;
    EXPECT_EQ(read->addKeyCodes(), c.addKeys) << c.attributes;
    EXPECT_EQ(read->pressType(), c.pressType) << c.attributes;
    // Every entry must come out of init with a null ref and reserved 0.
    for (const KeyEntry& entry : read->keys()) {
      EXPECT_EQ(entry.ref, nullptr);
      EXPECT_EQ(entry.reserved, 0);
    }
  }
}

// {0, 3} gives {3}: a lone y is not placed second. {-2, 2.5} drops x and truncates y to 2.
TEST(KeyCombinationTest, EntriesFromPointGiveFirstXThenY) {
  const struct {
    float x, y;
    Codes codes;
  } cases[] = {
      {0, 0, {}}, {3, 0, {3}}, {0, 3, {3}}, {4, 1, {4, 1}}, {-2, 2.5f, {2}}, {1.999f, 0.001f, {1, 0}},
  };
  for (const auto& c : cases) {
    Codes codes;
    for (const KeyEntry& entry : KeyCombination::entriesFromPoint({c.x, c.y})) codes.push_back(entry.code);
    EXPECT_EQ(codes, c.codes) << c.x << ", " << c.y;
  }
}

// The copy is made from the pointee and the original is then freed, so the later checks show the
// copy holds its own lists.
TEST(KeyCombinationTest, CopyTakesBothListsAndThePressTypeAndStandsAlone) {
  auto original = std::make_unique<KeyCombination>(combination({1, 2}, {3}, true));
  const KeyCombination copy(*original);
  original.reset();
  EXPECT_EQ(copy.keyCodes(), (Codes{1, 2}));
  EXPECT_EQ(copy.addKeyCodes(), (Codes{3}));
  EXPECT_TRUE(copy.pressType());
}

// `equals` (the AI triggers) compares in order and ignores the press type;
// the Keys match of a move sorts both sides and requires the press type.
TEST(KeyCombinationTest, EqualsAndTheKeysMatchTable) {
  // Each row checks equals in both directions and the move's Keys match against the same held
  // combination.
  const struct {
    const char* what;
    KeyCombination held;
    KeyCombination other;       // for equals
    Point3D eventKeys, eventAdd;  // the Keys event, (Key1, Key2) and (AddKey1, AddKey2)
    bool eventPress;
    int32_t direction;
    bool equal, match;
  } cases[] = {
      {"same order", combination({1, 2}, {}, true), combination({1, 2}, {}, true), {1, 2, 0}, {}, true, 1, true,
       true},
      {"swapped order", combination({1, 2}, {}, true), combination({2, 1}, {}, true), {2, 1, 0}, {}, true, 1, false,
       true},
      {"press type differs", combination({1}, {}, true), combination({1}, {}, false), {1, 0, 0}, {}, false, 1, true,
       false},
      {"additional keys differ", combination({1}, {3}, true), combination({1}, {4}, true), {1, 0, 0}, {4, 0, 0},
       true, 1, false, false},
      {"additional keys in any order", combination({1}, {3, 4}, true), combination({1}, {3, 4}, true), {1, 0, 0},
       {4, 3, 0}, true, 1, true, true},
      {"key moved to the other list", combination({1}, {}, true), combination({}, {1}, true), {0, 0, 0}, {1, 0, 0},
       true, 1, false, false},
      {"back key facing left is forward", combination({2}, {}, true), combination({2}, {}, true), {4, 0, 0}, {},
       true, -1, true, true},
      {"back key facing right stays", combination({2}, {}, true), combination({2}, {}, true), {4, 0, 0}, {}, true, 1,
       true, false},
      {"forward facing left is back", combination({4, 1}, {}, true), combination({4, 1}, {}, true), {1, 2, 0}, {},
       true, -1, true, true},
      {"duplicates count", combination({2, 2}, {}, true), combination({2}, {}, true), {2, 0, 0}, {}, true, 1, false,
       false},
      {"empty against empty", combination({}, {}, false), combination({}, {}, true), {0, -3, 0}, {}, false, 1, true,
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.held.equals(c.other), c.equal) << c.what;
    // equals is expected to be symmetric in every row.
    EXPECT_EQ(c.other.equals(c.held), c.equal) << c.what;
    // The rows show the Keys match ignores order but not duplicates, requires the same press type,
    // and with direction -1 exchanges codes 2 and 4. For example, event key 4 facing left matches
    // held {2}.
    EXPECT_EQ(keysEvent(c.eventKeys, c.eventAdd, c.eventPress).matches(c.held, c.direction), c.match) << c.what;
  }
}

// The move controller offers a Keys event's transitions for the combination
// the key buffer holds when it matches.
TEST(KeyCombinationTest, AKeysEventOffersItsTransitionsOnlyToAMatchingCombination) {
  // The transition lives on the stack and is only pointed to by the reaction.
  MoveTransition transition;
  MoveTransition* const offered = &transition;
  const KeysEvent entry(std::make_unique<MoveReaction>(std::vector<MoveTransition*>{offered},
                                                       std::vector<ReactionSound>{}),
                        true, Point3D{4, 0, 0}, Point3D{});
  const KeyCombination back = combination({4}, {}, true);
  const KeyCombination forward = combination({2}, {}, true);

  // Facing right, event key 4 is not the forward key 2.
  EXPECT_FALSE(entry.matches(forward, 1));
  ASSERT_TRUE(entry.matches(back, 1));
  // Once matched, transitions() is expected to hand back exactly the pointers the reaction was
  // built with.
  EXPECT_EQ(entry.transitions(), std::vector<MoveTransition*>{offered});
  EXPECT_TRUE(entry.matches(forward, -1)) << "facing left, forward is back";
}

// Each row gives a pair and a facing. Codes of 0 or below are dropped, x comes before y, and
// facing -1 swaps 2 and 4 while leaving 1, 3, 5 and 6. Direction 0 mirrors nothing.
TEST(KeyCombinationTest, KeysEventCodesOfAPair) {
  const struct {
    Point3D pair;
    int32_t direction;
    Codes codes;
  } cases[] = {
      {{4, 0, 0}, -1, {2}}, {{4, 0, 0}, 1, {4}},      {{2, 4, 0}, -1, {4, 2}}, {{1, 3, 0}, -1, {1, 3}},
      {{0, 0, 0}, 1, {}},   {{-4, 2, 0}, 0, {2}},     {{2, 0, 0}, 0, {2}},     {{5, 6, 0}, -1, {5, 6}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeysEvent::keyCodes(c.pair, c.direction), c.codes) << c.pair.x << ", " << c.pair.y << " facing "
                                                                  << c.direction;
}

}  // namespace
