/*
 * Each test starts the file, config and ext subsystems and a device thread state, and raises the
 * recording counter; teardown stops them in reverse. The tests check case-insensitive lookup under
 * a name and its alias, partial table copies, refusals that leave the target untouched, a failing
 * init, self-registering extension libraries, and library names that are never searched for.
 */
#include "host/core/ext/ext_registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/boot/extension_libraries.h"
#include "host/boot/subsystem_start.h"
#include "host/core/device/device_core.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_library.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"

namespace {

class Extensions : public ::testing::Test {
 protected:
  void SetUp() override {
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG | QVO_SUBSYSTEM_EXT), 0);
    ASSERT_EQ(qvoDeviceThreadInit(), 0);
    // Raises the thread's recording counter, because the tests read recorded errors back through
    // qvoExtGetError.
    qvoErrorRecordingRaise();
  }
  void TearDown() override {
    qvoDeviceThreadTerminate();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }
  // Reads the EXT device's error text, which the refusal tests match against.
  static std::string extError() { return qvoExtGetErrorString(); }
};

TEST_F(Extensions, NamesAreFoundWhateverTheirCase) {
  EXPECT_EQ(qvoExtGet("QVOLIBRARY", nullptr, 0), 0);
  EXPECT_EQ(qvoExtGet("qvoextloadlibaray", nullptr, 0), 0);
  EXPECT_TRUE(qvoEdkIsInitialised(qvoHashNameFolded("qvoLibrary")));
  // The unfolded hash of a name with capitals names nothing.
  EXPECT_EQ(qvoExtGetHash(qvoHashName("qvoLibrary"), nullptr, 0), 1);
  EXPECT_EQ(qvoExtGetError(), QVO_ERR_NOT_FOUND);
  // With no name, the detail prints the hash with %#x, so it starts with 0x.
  EXPECT_NE(extError().find(" - can't find extension: 0x"), std::string::npos) << extError();
}

TEST_F(Extensions, CopiesTheRequestedPartOfTheTable) {
  void* table[8] = {};
  ASSERT_EQ(qvoExtGet("qvoLibrary", table, sizeof table), 0);
  // Entries 4 to 7 repeat entries 0 to 3. The raw function addresses show that no thunks were made
  // in this test.
  EXPECT_EQ(table[0], reinterpret_cast<void*>(&qvoLibraryOpen));
  EXPECT_EQ(table[4], reinterpret_cast<void*>(&qvoLibraryOpen));
  EXPECT_EQ(table[3], reinterpret_cast<void*>(&qvoLibraryGetSymbol));
}

TEST_F(Extensions, RefusesBadRequests) {
  // Nine pointers make 72 bytes on a 64-bit build, which exceeds qvoLibrary's 64. The 0xAB fill
  // shows any write.
  void* table[9];
  std::memset(table, 0xAB, sizeof table);
  struct Case {
    const char* name;
    void* out;
    uint32_t size;
    int32_t code;
    const char* detail;
  } cases[] = {
      {nullptr, table, 8, QVO_ERR_PARAM, ""},
      {"qvoLibrary", table, 0, QVO_ERR_PARAM, " - size is zero but target is non-null."},
      {"qvoLibrary", table, sizeof table, QVO_ERR_PARAM,
       " - Requested extension size (72) for qvoLibrary is too large, maximum is 64"},
      {"noSuchThing", table, 8, QVO_ERR_NOT_FOUND, " - can't find extension: noSuchThing"},
  };
  // Each case must answer 1 and leave its code. A non-empty detail must end the error text; an
  // empty one means the text has no " - " separator.
  for (const Case& c : cases) {
    EXPECT_EQ(qvoExtGet(c.name, c.out, c.size), 1);
    EXPECT_EQ(qvoExtGetError(), c.code);
    const std::string text = extError();
    if (*c.detail)
      EXPECT_EQ(text.substr(text.size() - std::strlen(c.detail)), c.detail);
    else
      EXPECT_EQ(text.find(" - "), std::string::npos) << text;
  }
  // Every byte is still 0xAB, so no refused request wrote into the target.
  for (void* entry : table) EXPECT_EQ(reinterpret_cast<uintptr_t>(entry), 0xABABABABABABABABu);
}

int g_initCalls = 0;
int32_t failingInit() {
  ++g_initCalls;
  return 1;
}

// The second lookup must not call init again, and no error code is left after either call. The
// 16-byte globals block was freed after the failure.
TEST_F(Extensions, FailedInitRefusesForGoodWithoutNewErrors) {
  static const void* const table[] = {nullptr};
  qvoExtRegister("Failing", table, sizeof table, nullptr, failingInit, nullptr, 16);
  g_initCalls = 0;
  EXPECT_EQ(qvoExtGet("Failing", nullptr, 0), 1);
  EXPECT_EQ(qvoExtGet("Failing", nullptr, 0), 1);
  EXPECT_EQ(g_initCalls, 1);
  EXPECT_EQ(qvoExtGetError(), 0);
  EXPECT_EQ(qvoEdkGlobalsGet(qvoHashNameFolded("Failing")), nullptr);
}

TEST_F(Extensions, LibrariesOfTheExtensionsFolderRegisterThemselves) {
  testing::internal::CaptureStderr();
  // Loads the extension libraries. Their warnings go to stderr, which is captured for the checks
  // below.
  qvoExtLoadDlls();
  const std::string output = testing::internal::GetCapturedStderr();

  // The good library: registered with its library, globals only after use.
  qvoExtRecord* record = qvoExtFindRecord(qvoHashNameFolded("ProbeExt"));
  ASSERT_NE(record, nullptr) << output;
  EXPECT_NE(record->library, nullptr);
  // Globals exist only after the first lookup initialises the extension.
  EXPECT_EQ(qvoEdkGlobalsGet(record->nameHash), nullptr);
  void* table[2] = {};
  ASSERT_EQ(qvoExtGet("probeext", table, sizeof table), 0);
  auto* globals = static_cast<unsigned char*>(qvoEdkGlobalsGet(record->nameHash));
  ASSERT_NE(globals, nullptr);
  // ProbeExt's globals block, at least 24 bytes, starts zeroed by initialise.
  for (int i = 0; i < 24; ++i) EXPECT_EQ(globals[i], 0);
  EXPECT_EQ(reinterpret_cast<int32_t (*)()>(table[0])(), 42);
  EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t)>(table[1])(21), 42);

  // The one that answered a text is shown and not registered.
  EXPECT_NE(output.find("Warning: probe extension refuses to load"), std::string::npos) << output;
  EXPECT_EQ(qvoExtFindRecord(qvoHashNameFolded("ProbeRefuses")), nullptr);
  EXPECT_EQ(qvoExtFindRecord(qvoHashNameFolded("ProbeNoRegister")), nullptr);
}

TEST(Libraries, BareNamesAreNeverLookedUpInTheSystemFolders) {
  // "libc.so.6" contains no '/' and is no drive path, so the call returns null without any system
  // lookup and leaves the error text empty.
  EXPECT_EQ(qvoLibraryOpen("libc.so.6"), nullptr);
  EXPECT_EQ(qvoLibraryOpen(nullptr), nullptr);
  EXPECT_STREQ(qvoLibraryError(), "");
  // Closing a null library answers 1, meaning nothing was freed.
  EXPECT_EQ(qvoLibraryClose(nullptr), 1);
}

}  // namespace
