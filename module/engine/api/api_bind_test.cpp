/*
 * Checks the module's side of the API handshake. It tests the name table's fixed content in slot
 * order and binding a full or edited copy of the fake host's record, through _QkAppEntry or the
 * fixture's bind. It also tests the exact warning text for unbound names, including its cut at 511
 * characters, what happens when two slots share one hash, and hashes that match no name. A last
 * check covers the layout of the module's two version bytes.
 */
#include "module/engine/api/api_bind.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "module/engine/module_entry.h"
#include "module/engine/test/fixture.h"

namespace {

// Every warning starts with this heading, followed by one unbound name per line; the tests compare
// the whole text.
const char kHeading[] =
    "Warning: Couldn't bind the following functions (not exported by the loader). Crash is likely.:\n";

class ApiBindTest : public ModuleTest {};

// A copy of the fake host's full record that a test can change.
struct EditableRecord {
  std::vector<uint32_t> hashes;
  std::vector<void*> functions;
  qvoApiRecord record{};

  EditableRecord() {
    const qvoApiRecord* full = qkfake::FakeHost::get().record();
    hashes.assign(full->hashes, full->hashes + full->count);
    functions.assign(full->functions, full->functions + full->count);
  }
  const qvoApiRecord* get() {
    record = qvoApiRecord{uint32_t(hashes.size()), nullptr, hashes.data(), functions.data(), nullptr, nullptr};
    return &record;
  }
};

// Index 408 holds slot 412 (qvoMalloc), and the last index, 511, holds slot 515.
TEST(ApiBindTable, NamesEveryNamedHostSlotInSlotOrder) {
  // 0-407 map to themselves, 412-515 move down by the four reserved slots.
  EXPECT_STREQ(g_qkApi.entries[0].name, "eglBindAPI");
  EXPECT_STREQ(g_qkApi.entries[407].name, "qvoKeyboardUpdate");
  EXPECT_STREQ(g_qkApi.entries[408].name, "qvoMalloc");
  EXPECT_STREQ(g_qkApi.entries[QK_API_TABLE_SIZE - 1].name, "qvoVideoUnRegister");
  for (const QkApiEntry& entry : g_qkApi.entries) {
    EXPECT_NE(std::strncmp(entry.name, "qvoReservedSlot", 15), 0) << entry.name;
    EXPECT_NE(std::strncmp(entry.name, "qvoEdk", 6), 0) << entry.name;
  }
  EXPECT_EQ(QkApiTableIndexOfSlot(QkApiSlot_qvoReservedSlot409), -1);
  EXPECT_EQ(QkApiTableIndexOfSlot(QkApiSlot_qvoEdkRegister), -1);
}

TEST_F(ApiBindTest, AFullRecordBindsEveryEntryToItsSlotsFunction) {
  EditableRecord edit;
  // A full record binds every name, so _QkAppEntry returns null rather than a warning.
  ASSERT_EQ(_QkAppEntry(edit.get()), nullptr);
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot) {
    const int at = QkApiTableIndexOfSlot(slot);
    if (at < 0) continue;
    EXPECT_EQ(g_qkApi.entries[at].function, edit.functions[slot]) << g_qkApi.entries[at].name;
    EXPECT_EQ(g_qkApi.entries[at].hash, qvoHashName(g_qkApi.entries[at].name));
  }
}

TEST_F(ApiBindTest, ARecordWithoutOneNameWarnsWithExactlyThatName) {
  const char* warning = host().bind({"qvoFileOpen"});
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(std::string(warning), std::string(kHeading) + "qvoFileOpen\n");
  // Only the omitted entry stays null; its neighbour qvoFileClose is still bound.
  EXPECT_EQ(QkApiEntryOf(QkApiSlot_qvoFileOpen).function, nullptr);
  EXPECT_NE(QkApiEntryOf(QkApiSlot_qvoFileClose).function, nullptr);
}

TEST_F(ApiBindTest, TheUnboundListStopsAt511CharactersEvenWithinAName) {
  std::set<std::string> omit;
  std::string expected;
  for (const QkApiEntry& entry : g_qkApi.entries) {
    if (std::strncmp(entry.name, "gl", 2) != 0) continue;
    omit.insert(entry.name);
    expected += std::string(entry.name) + "\n";
  }
  // This guard makes sure the omitted gl names really overflow the limit, so the cut is actually
  // exercised.
  ASSERT_GT(expected.size(), 511u);
  const char* warning = host().bind(omit);
  ASSERT_NE(warning, nullptr);
  // The list is cut at 511 characters even in the middle of a name, and the heading does not count
  // toward the limit.
  EXPECT_EQ(std::string(warning), std::string(kHeading) + expected.substr(0, 511));
}

TEST_F(ApiBindTest, OfTwoSlotsWithOneHashTheLaterSlotsFunctionIsKept) {
  EditableRecord edit;
  // Slot 0 (eglBindAPI) carries glEnable's hash too, ahead of glEnable's slot.
  const int earlier = 0;
  static int marker;
  // Slot 0 now carries glEnable's hash, and no slot carries eglBindAPI's hash.
  edit.hashes[earlier] = qvoHashName("glEnable");
  void* const later = edit.functions[QkApiSlot_glEnable];
  // The marker's address would show if the earlier slot's function were the one kept.
  edit.functions[earlier] = &marker;
  const char* warning = _QkAppEntry(edit.get());
  EXPECT_EQ(QkApiEntryOf(QkApiSlot_glEnable).function, later);
  ASSERT_NE(warning, nullptr);
  // eglBindAPI's hash no longer appears in the record, so it is the one name reported as unbound.
  EXPECT_EQ(std::string(warning), std::string(kHeading) + "eglBindAPI\n");
}

TEST_F(ApiBindTest, HashesNoNameHasChangeNothing) {
  EditableRecord edit;
  // Slots from 516 on get hashes that no table name has, and one extra record entry lies beyond
  // the slot count. The warning stays null because the table names none of these slots.
  for (int slot = QkApiSlot_qvoEdkCallbacksEnqueue; slot < QVO_API_SLOT_COUNT; ++slot) edit.hashes[slot] = 0xDEADBEEF + slot;
  edit.hashes.push_back(12345);
  edit.functions.push_back(nullptr);
  EXPECT_EQ(_QkAppEntry(edit.get()), nullptr);
}

TEST(ModuleVersion, TheVersionBytesAre4And36SideBySide) {
  EXPECT_EQ(_QkAppVersionMajor, 4);
  EXPECT_EQ(_QkAppVersionMinor, 36);
  // The minor byte must sit directly after the major byte in memory.
  EXPECT_EQ(&_QkAppVersionMinor, &_QkAppVersionMajor + 1);
}

}  // namespace
