/*
 * Checks the text object's conversions, copying and comparison, plus the integer object's value
 * and its duplicate.
 */
#include <cmath>

#include "module/framework/base/cc_integer.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/test/framework_fixture.h"

using namespace scene2d;

namespace {

using StringTest = FrameworkTest;

// One input text and the three results its conversions must give.
struct NumberCase {
  const char* text;
  int32_t intValue;
  float floatValue;
  bool boolValue;
};

TEST_F(StringTest, NumberAndTruthConversions) {
  // atoi and atof skip leading spaces and stop at the first unusable character: "12abc" gives 12,
  // "3.75" truncates to 3, and "-0.5e1" gives int 0 (stops at the dot) but float -5.
  const NumberCase cases[] = {
      {"", 0, 0.0f, false},
      {"0", 0, 0.0f, false},
      {"false", 0, 0.0f, false},
      {"False", 0, 0.0f, true},
      {"FALSE", 0, 0.0f, true},
      {"0.0", 0, 0.0f, true},
      {"00", 0, 0.0f, true},
      {"false ", 0, 0.0f, true},
      {"1", 1, 1.0f, true},
      {"true", 0, 0.0f, true},
      {"12abc", 12, 12.0f, true},
      {"  -7", -7, -7.0f, true},
      {"3.75", 3, 3.75f, true},
      {"-0.5e1", 0, -5.0f, true},
      {"abc", 0, 0.0f, true},
  };
  for (const NumberCase& c : cases) {
    const CCString* text = CCString::create(c.text);
    // Each failure message shows the quoted input.
    EXPECT_EQ(text->intValue(), c.intValue) << '"' << c.text << '"';
    EXPECT_EQ(text->floatValue(), c.floatValue) << '"' << c.text << '"';
    EXPECT_EQ(text->boolValue(), c.boolValue) << '"' << c.text << '"';
  }
}

TEST_F(StringTest, TextsAreCopiedAndCreateWithDataStopsAtTheFirstZero) {
  char source[] = "abc";
  CCString* text = CCString::create(source);
  // Changing the source afterwards must not reach the copy.
  source[0] = 'x';
  EXPECT_STREQ(text->getCString(), "abc");
  EXPECT_EQ(text->length(), 3u);
  EXPECT_EQ(CCString::create(nullptr)->length(), 0u);

  const unsigned char bytes[] = {'h', 'i', 0, 'x', 'y'};
  EXPECT_EQ(CCString::createWithData(nullptr, 4), nullptr);
  CCString* data = CCString::createWithData(bytes, sizeof bytes);
  EXPECT_STREQ(data->getCString(), "hi");
  EXPECT_EQ(data->length(), 2u);
  // createWithData returns through create, so the string is autoreleased once.
  EXPECT_EQ(data->getAutoreleaseCount(), 1u);
  // No terminator in the bytes: one is added.
  EXPECT_STREQ(CCString::createWithData(bytes, 2)->getCString(), "hi");
  // A zero length finds no zero byte and yields the empty text.
  EXPECT_EQ(CCString::createWithData(bytes, 0)->length(), 0u);
}

TEST_F(StringTest, SameTextMeansTheSameBytesOfAnotherString) {
  const CCString* ab = CCString::create("ab");
  EXPECT_TRUE(ab->isSameAs(CCString::create("ab")));
  EXPECT_FALSE(ab->isSameAs(CCString::create("abc")));
  EXPECT_FALSE(ab->isSameAs(CCString::create("aB")));
  EXPECT_FALSE(ab->isSameAs(CCInteger::create(0)));
  EXPECT_FALSE(ab->isSameAs(nullptr));
  // Bytes after a zero count.
  EXPECT_FALSE(CCString::create("a\0b", 3)->isSameAs(CCString::create("a\0c", 3)));
  EXPECT_TRUE(CCString::create("a\0b", 3)->isSameAs(CCString::create("a\0b", 3)));
}

TEST_F(StringTest, ADuplicateKeepsTheTextUpToItsFirstZero) {
  // The three-byte "a\0b" duplicates to just "a", length 1.
  auto* copy = static_cast<CCString*>(CCString::create("a\0b", 3)->duplicate());
  EXPECT_EQ(copy->length(), 1u);
  EXPECT_EQ(copy->getReferenceCount(), 1u);
  // A duplicate is owned by the caller, not autoreleased.
  EXPECT_EQ(copy->getAutoreleaseCount(), 0u);
  copy->release();
}

TEST_F(StringTest, AnIntegerHoldsItsValue) {
  CCInteger* integer = CCInteger::create(-42);
  EXPECT_EQ(integer->getValue(), -42);
  integer->setValue(7);
  EXPECT_EQ(integer->getValue(), 7);
  // The test expects an integer to yield no duplicate.
  EXPECT_EQ(integer->duplicate(), nullptr);
}

}  // namespace
