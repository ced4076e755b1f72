/*
 * Checks the hash and bucket functions against djb2 and the byte fold, and checks the slot-name
 * list at known slots. Binding is tested on a three-slot record with separate wrapped and host
 * arrays, including a rebind after the record's hashes change.
 */
#include "common/apibind/api_bind_core.h"

#include <gtest/gtest.h>

#include <string>

#include "common/apibind/api_slot_names.h"

namespace {

TEST(ApiBindHash, MatchesDjb2AndBucketsFoldTheFourBytes) {
  EXPECT_EQ(QkBindHash(""), 5381u);
  // 5381 * 33 + 'a' (97) = 177573 + 97 = 177670.
  EXPECT_EQ(QkBindHash("a"), 177670u);
  EXPECT_EQ(QkBindHash("glEnable"), qvoHashName("glEnable"));
  EXPECT_NE(QkBindHash("glenable"), QkBindHash("glEnable"));  // case-sensitive
  // 5381 is 0x00001505, so the two zero bytes drop out and only 0x15 ^ 0x05 remains.
  EXPECT_EQ(QkBindBucket(5381), 0x15u ^ 0x05u);
  EXPECT_EQ(QkBindBucket(0x12345678), 0x12u ^ 0x34u ^ 0x56u ^ 0x78u);
  // Four equal bytes cancel in pairs.
  EXPECT_EQ(QkBindBucket(0xFFFFFFFF), 0u);
}

TEST(ApiSlotNames, FollowTheHostsSlotList) {
  EXPECT_STREQ(kQvoApiSlotNames[0], "eglBindAPI");
  EXPECT_STREQ(kQvoApiSlotNames[408], "qvoReservedSlot408");
  EXPECT_STREQ(kQvoApiSlotNames[516], "qvoEdkCallbacksEnqueue");
  EXPECT_STREQ(kQvoApiSlotNames[QVO_API_SLOT_COUNT - 1], "qvoEdkGetHwnd");
}

// A record of three slots with two function arrays, as the host hands them:
// wrapped functions and its own.
struct SmallRecord {
  int wrappedA = 0, wrappedB = 0, wrappedC = 0, ownA = 0, ownB = 0, ownC = 0;
  uint32_t hashes[3] = {QkBindHash("alpha"), QkBindHash("beta"), QkBindHash("gamma")};
  void* wrapped[3] = {&wrappedA, &wrappedB, &wrappedC};
  void* own[3] = {&ownA, &ownB, &ownC};
  // The names and flags arrays stay null because the binder reads only count, hashes and the
  // function array it is handed.
  qvoApiRecord record{3, nullptr, hashes, wrapped, nullptr, own};
};

TEST(ApiBindTable, TakesTheFunctionsFromTheArrayItIsGiven) {
  SmallRecord small;
  QkApiEntry entries[] = {{"gamma", nullptr, nullptr, 0}, {"alpha", nullptr, nullptr, 0}};
  QkApiWarning warning;
  // The entries are in a different order from the slots, so each result shows lookup by hash
  // rather than by position: "gamma" takes slot 2.
  EXPECT_EQ(QkBindTable(entries, 2, &small.record, small.own, warning), nullptr);
  EXPECT_EQ(entries[0].function, &small.ownC);
  EXPECT_EQ(entries[1].function, &small.ownA);
  EXPECT_EQ(entries[1].hash, QkBindHash("alpha"));

  // Rebinding the same entries from the wrapped array replaces every function.
  EXPECT_EQ(QkBindTable(entries, 2, &small.record, small.wrapped, warning), nullptr);
  EXPECT_EQ(entries[0].function, &small.wrappedC);
}

TEST(ApiBindTable, ASecondBindingForgetsWhatTheFirstRecordGave) {
  SmallRecord small;
  QkApiEntry entries[] = {{"beta", nullptr, nullptr, 0}, {"delta", nullptr, nullptr, 0}};
  QkApiWarning warning;
  // Slot 0 temporarily carries "delta", so both entries bind on the first pass.
  small.hashes[0] = QkBindHash("delta");
  ASSERT_EQ(QkBindTable(entries, 2, &small.record, small.own, warning), nullptr);
  small.hashes[0] = QkBindHash("alpha");
  // With slot 0 back to "alpha", "delta" matches nothing; it ends up null only because binding
  // clears each entry first.
  const char* text = QkBindTable(entries, 2, &small.record, small.own, warning);
  ASSERT_EQ(text, warning.text);
  EXPECT_EQ(std::string(text), std::string(kQkApiWarningHeading) + "delta\n");
  EXPECT_EQ(entries[1].function, nullptr);
  EXPECT_EQ(entries[0].function, &small.ownB);
}

}  // namespace
