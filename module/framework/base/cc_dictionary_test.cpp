/*
 * Checks CCDictionary through gtest on the FrameworkTest fixture. The tests read private state
 * through the test-access structs. They cover key typing, truncation of long keys, replacement
 * order and lifetime, null input, duplication, growth of the table, and an allocation that fails.
 * Probe objects write to the shared log, and tests compare it to lines such as "held gone" to see
 * when an object dies.
 */
#include <csignal>
#include <string>

#include "module/engine/api/api_stubs.h"

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_integer.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/test/cc_dictionary_access.h"
#include "module/framework/test/cc_dictionary_element_access.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/probe.h"

using namespace scene2d;

namespace {

class DictionaryTest : public FrameworkTest {
 protected:
  // Keys in iteration order, joined by spaces.
  static std::string keys(const CCDictionary* dictionary) {
    std::string out;
    for (CCDictionaryElement* element = dictionary->firstElement(); element; element = element->next()) {
      if (!out.empty()) out += ' ';
      out += CCDictionaryTestAccess::getKeyType(*dictionary) == CCDictionary::kKeyInt ? std::to_string(CCDictionaryElementTestAccess::getIntKey(*element))
                                                                 : element->getStrKey();
    }
    return out;
  }
  Log log;
};

TEST_F(DictionaryTest, TextKeysFindTheirObjectsAndIterateInInsertionOrder) {
  CCDictionary* dictionary = CCDictionary::create();
  EXPECT_EQ(CCDictionaryTestAccess::getKeyType(*dictionary), CCDictionary::kKeyUndefined);
  EXPECT_EQ(dictionary->objectForKey("a"), nullptr);
  EXPECT_EQ(dictionary->objectForIntKey(0), nullptr);

  auto* one = CCString::create("1");
  auto* two = CCString::create("2");
  dictionary->setObject(one, "one");
  dictionary->setObject(two, "two");
  dictionary->setObject(one, "");
  EXPECT_EQ(CCDictionaryTestAccess::getKeyType(*dictionary), CCDictionary::kKeyString);
  EXPECT_EQ(dictionary->count(), 3u);
  EXPECT_EQ(dictionary->objectForKey("one"), one);
  EXPECT_EQ(dictionary->objectForKey("two"), two);
  EXPECT_EQ(dictionary->objectForKey(""), one);
  EXPECT_EQ(dictionary->objectForKey("on"), nullptr);
  EXPECT_EQ(dictionary->objectForKey("onex"), nullptr);
  // The reference create returned is still held by the pool; the two elements that store the
  // object add 2 more, giving 3.
  EXPECT_EQ(one->getReferenceCount(), 3u);
  EXPECT_EQ(keys(dictionary), "one two ");

  // Integer keys in a text dictionary change and find nothing.
  dictionary->setObjectForIntKey(two, 5);
  EXPECT_EQ(dictionary->count(), 3u);
  EXPECT_EQ(dictionary->objectForIntKey(5), nullptr);

  dictionary->removeObjectForKey("one");
  dictionary->removeObjectForKey("absent");
  // An integer removal in a text dictionary does nothing, so only "one" went.
  dictionary->removeObjectForIntKey(0);
  EXPECT_EQ(keys(dictionary), "two ");
  // 2 after the removal: the pool's reference and the element under "".
  EXPECT_EQ(one->getReferenceCount(), 2u);
}

TEST_F(DictionaryTest, AKeyOver256CharactersIsStoredAsItsLast256) {
  CCDictionary* dictionary = CCDictionary::create();
  std::string key;
  // 300 characters, cycling a to z; 300 - 256 = 44, so the stored tail starts at index 44.
  for (int i = 0; i < 300; ++i) key += char('a' + i % 26);
  const std::string tail = key.substr(44);
  auto* object = CCInteger::create(1);
  dictionary->setObject(object, key.c_str());
  EXPECT_EQ(dictionary->firstElement()->getStrKey(), tail);
  // The 300-character lookup is not cut down, so it misses.
  EXPECT_EQ(dictionary->objectForKey(key.c_str()), nullptr);
  EXPECT_EQ(dictionary->objectForKey(tail.c_str()), object);

  // Setting the long key again replaces the element it made.
  auto* other = CCInteger::create(2);
  // The long key is cut to the same tail, found and replaced, so the count stays 1.
  dictionary->setObject(other, key.c_str());
  EXPECT_EQ(dictionary->count(), 1u);
  EXPECT_EQ(dictionary->objectForKey(tail.c_str()), other);

  // Exactly 256 characters is the longest key that is stored whole.
  const std::string exact(256, 'k');
  dictionary->setObject(object, exact.c_str());
  EXPECT_EQ(dictionary->objectForKey(exact.c_str()), object);
}

TEST_F(DictionaryTest, SettingTheStoredObjectAgainChangesNothing) {
  CCDictionary* dictionary = CCDictionary::create();
  auto* object = CCString::create("v");
  dictionary->setObject(object, "k");
  dictionary->setObject(CCString::create("w"), "later");
  dictionary->setObject(object, "k");
  // 2 is the pool plus one element: the second set added no retain.
  EXPECT_EQ(object->getReferenceCount(), 2u);
  // The element under "k" kept its place ahead of "later".
  EXPECT_EQ(keys(dictionary), "k later");
}

TEST_F(DictionaryTest, AReplacementOnlyTheOldValueKeptAliveSurvives) {
  CCDictionary* dictionary = CCDictionary::create();
  auto* holder = new CCArray;
  auto* held = new Probe(&log, "held");
  holder->addObject(held);
  // After this, holder's array is the only owner of held.
  held->release();
  dictionary->setObject(holder, "k");
  // After this, the dictionary's element is the only owner of holder.
  holder->release();
  dictionary->setObject(CCInteger::create(0), "first");

  // Removing holder's element would destroy holder and, with it, held. The empty log shows that
  // replace kept held alive until it was stored.
  dictionary->setObject(held, "k");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(dictionary->objectForKey("k"), held);
  // 1: the dictionary alone owns held now.
  EXPECT_EQ(held->getReferenceCount(), 1u);
  EXPECT_EQ(keys(dictionary), "first k");  // the new element comes last
  dictionary->removeAllObjects();
  // held dies with its element.
  EXPECT_EQ(log, Log{"held gone"});
  EXPECT_EQ(dictionary->count(), 0u);
}

TEST_F(DictionaryTest, IntegerKeysFixTheKeyType) {
  CCDictionary* dictionary = CCDictionary::create();
  auto* a = CCString::create("a");
  auto* b = CCString::create("b");
  // The first insertion here fixes the key type to integer.
  dictionary->setObjectForIntKey(a, -3);
  dictionary->setObjectForIntKey(b, 0);
  dictionary->setObjectForIntKey(a, 70000);
  EXPECT_EQ(CCDictionaryTestAccess::getKeyType(*dictionary), CCDictionary::kKeyInt);
  EXPECT_EQ(dictionary->objectForIntKey(-3), a);
  EXPECT_EQ(dictionary->objectForIntKey(0), b);
  EXPECT_EQ(dictionary->objectForIntKey(1), nullptr);
  EXPECT_EQ(keys(dictionary), "-3 0 70000");

  dictionary->setObject(b, "text");  // text keys in an integer dictionary: nothing
  EXPECT_EQ(dictionary->objectForKey("text"), nullptr);
  EXPECT_EQ(dictionary->count(), 3u);

  dictionary->setObjectForIntKey(b, -3);
  // Replacing the object under -3 moved -3 behind 0 and 70000.
  EXPECT_EQ(keys(dictionary), "0 70000 -3");
  // A text removal in an integer dictionary does nothing; only the integer 0 goes.
  dictionary->removeObjectForKey("0");
  dictionary->removeObjectForIntKey(0);
  EXPECT_EQ(keys(dictionary), "70000 -3");
  // b was created (1), stored under 0 (2) and under -3 (3), and lost the element under 0 (2).
  EXPECT_EQ(b->getReferenceCount(), 2u);
}

TEST_F(DictionaryTest, NullKeysAndObjectsChangeNothing) {
  CCDictionary* dictionary = CCDictionary::create();
  dictionary->setObject(nullptr, "k");
  dictionary->setObjectForIntKey(nullptr, 1);
  // A null object is rejected before the key type is fixed.
  EXPECT_EQ(CCDictionaryTestAccess::getKeyType(*dictionary), CCDictionary::kKeyUndefined);
  dictionary->setObject(CCString::create("v"), nullptr);
  EXPECT_EQ(dictionary->objectForKey(nullptr), nullptr);
  dictionary->removeObjectForKey(nullptr);
  EXPECT_EQ(dictionary->count(), 0u);
}

TEST_F(DictionaryTest, ValueForKeyGivesTheTextOrANewEmptyOne) {
  CCDictionary* dictionary = CCDictionary::create();
  dictionary->setObject(CCString::create("text"), "s");
  dictionary->setObject(CCInteger::create(4), "i");
  EXPECT_STREQ(dictionary->valueForKey("s")->getCString(), "text");
  const CCString* empty = dictionary->valueForKey("i");
  EXPECT_EQ(empty->length(), 0u);
  // The empty string came from create, so the pool holds it once.
  EXPECT_EQ(empty->getAutoreleaseCount(), 1u);
  EXPECT_EQ(dictionary->valueForKey("absent")->length(), 0u);
}

TEST_F(DictionaryTest, RemoveObjectsForKeysStopsAtANullEntry) {
  CCDictionary* dictionary = CCDictionary::create();
  for (const char* key : {"a", "b", "c", "d"}) dictionary->setObject(CCString::create(key), key);
  CCArray* remove = CCArray::create();
  remove->addObject(CCString::create("c"));
  remove->addObject(CCInteger::create(1));
  remove->addObject(CCString::create("a"));
  remove->addObject(nullptr);
  remove->addObject(CCString::create("d"));
  // "c" and "a" go, the CCInteger entry is skipped, and the null entry stops the walk before "d".
  dictionary->removeObjectsForKeys(remove);
  EXPECT_EQ(keys(dictionary), "b d");
}

TEST_F(DictionaryTest, ADuplicateCopiesEveryObjectUnderItsKey) {
  CCDictionary* dictionary = CCDictionary::create();
  dictionary->setObject(CCString::create("x"), "first");
  dictionary->setObject(CCInteger::create(1), "not copied");
  dictionary->setObject(CCString::create("y"), "second");
  auto* copy = static_cast<CCDictionary*>(dictionary->duplicate());
  // duplicate returns its copy at 1 and does not autorelease it.
  EXPECT_EQ(copy->getReferenceCount(), 1u);
  // The CCInteger under "not copied" gave no duplicate, so its key is missing from the copy.
  EXPECT_EQ(keys(copy), "first second");
  auto* x = static_cast<CCString*>(copy->objectForKey("first"));
  EXPECT_NE(x, dictionary->objectForKey("first"));
  EXPECT_STREQ(x->getCString(), "x");
  // 1: the copy's element is the only owner of the duplicated string.
  EXPECT_EQ(x->getReferenceCount(), 1u);
  copy->release();

  CCDictionary* numbers = CCDictionary::create();
  numbers->setObjectForIntKey(CCString::create("n"), 9);
  auto* numbersCopy = static_cast<CCDictionary*>(numbers->duplicate());
  EXPECT_STREQ(static_cast<CCString*>(numbersCopy->objectForIntKey(9))->getCString(), "n");
  numbersCopy->release();

  auto* empty = static_cast<CCDictionary*>(CCDictionary::create()->duplicate());
  EXPECT_EQ(empty->count(), 0u);
  EXPECT_EQ(CCDictionaryTestAccess::getKeyType(*empty), CCDictionary::kKeyUndefined);
  empty->release();
}

TEST_F(DictionaryTest, ManyKeysAllFoundAfterTheTableGrows) {
  CCDictionary* dictionary = CCDictionary::create();
  // 1000 keys make uthash grow its bucket array several times.
  for (int i = 0; i < 1000; ++i) dictionary->setObject(CCInteger::create(i), ("key" + std::to_string(i)).c_str());
  EXPECT_EQ(dictionary->count(), 1000u);
  // A step of 37 samples keys across the whole range.
  for (int i = 0; i < 1000; i += 37)
    EXPECT_EQ(static_cast<CCInteger*>(dictionary->objectForKey(("key" + std::to_string(i)).c_str()))->getValue(), i);
  // Iteration follows insertion order, not bucket order, even after the table grows.
  EXPECT_STREQ(dictionary->firstElement()->getStrKey(), "key0");
}

int g_allocationsLeft = 0;

// The counter is tested before it goes down. With count 1, the first call passes and leaves 0, and
// the second sees 0 and returns null.
void* allocateWhileAllowed(size_t size) { return g_allocationsLeft-- > 0 ? qkapi::qvoMallocBase(size) : nullptr; }

// Lets the next `count` allocations through and refuses the rest.
void allowAllocations(int count) {
  // Only allocation is limited; realloc and free keep the base functions.
  static const qvoUserMemMgr allowing = {allocateWhileAllowed, qkapi::qvoReallocBase, qkapi::qvoFreeBase};
  QkMemMgrSet(&allowing);
  g_allocationsLeft = count;
}

TEST_F(DictionaryTest, AHashTableThatCannotBeMadeEndsTheProcess) {
  // The threadsafe style re-runs the test binary for the death statement instead of forking the
  // current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto* dictionary = new CCDictionary;
        auto* object = new CCObject;
        allowAllocations(1);  // the element, not the table
        dictionary->setObject(object, "k");
      },
      ::testing::KilledBySignal(SIGILL), "");
}

TEST_F(DictionaryTest, TheDestructorReleasesEveryObject) {
  auto* dictionary = new CCDictionary;
  for (const char* name : {"a", "b"}) {
    auto* probe = new Probe(&log, name);
    dictionary->setObject(probe, name);
    // The dictionary becomes the only owner, so its release destroys each probe.
    probe->release();
  }
  dictionary->release();
  // The objects die in insertion order.
  EXPECT_EQ(log, (Log{"a gone", "b gone"}));
}

}  // namespace
