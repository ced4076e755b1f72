/*
 * Boots the whole engine against a data folder of its own, built per test from configuration texts
 * and prebuilt test modules, and checks what the module prints on standard error. runEngine
 * captures that output for the whole run and keeps the engine's result. ExecStack brings up only
 * the parts the exec stack needs, in SetUp, and takes them down in reverse order in TearDown. It
 * then drives the push, pop, front and count calls and the stack-size setting directly.
 */
#include "host/boot/loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/boot/engine.h"
#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/test_support/temp_data_folder.h"

namespace fs = std::filesystem;

namespace {

// The test modules sit in a modules folder beside the test binary, which is found through the
// Linux /proc/self/exe link.
fs::path modulesFolder() { return fs::read_symlink("/proc/self/exe").parent_path() / "modules"; }

// A data folder of its own for each test, with configuration texts and
// test modules put in as the test needs them.
class LoaderDataFolder : public ::testing::Test {
 protected:
  // Every test starts with this qvo.ycf; a test that writes it again replaces it.
  void SetUp() override { write("qvo.ycf", "[QVO]\nSysStackSize = 0x40000\n"); }
  void TearDown() override {}
  void write(const std::string& name, const std::string& text) { data_.write(name, text); }
  void addModule(const std::string& built, const std::string& as) {
    fs::copy_file(modulesFolder() / built, folder_ / as, fs::copy_options::overwrite_existing);
  }
  // Standard error is captured across the whole engine run, boot to shutdown, so any message from
  // any stage can be searched for.
  std::string runEngine() {
    testing::internal::CaptureStderr();
    result_ = qvoEngineRun();
    return testing::internal::GetCapturedStderr();
  }

  qvoTempDataFolder data_{"qvo-loader"};
  // This is a reference to data_'s path; data_ is declared first so it is built before this binds
  // to it.
  const fs::path& folder_ = data_.path();
  int result_ = -1;
};

// Only one module is in the folder and no setting names it, yet it runs. The argv[1] from the
// [commandline] section reaches it. After the run every subsystem bit is clear and the engine
// state is quitting.
TEST_F(LoaderDataFolder, RunsTheModuleOfTheDataFolderWithEveryNameBound) {
  addModule("probe.q86", "probe.q86");
  write("app.ycf", "[commandline]\nargv[1] = smoke\n");
  const std::string output = runEngine();
  EXPECT_NE(output.find("PROBE: bound 542/542\n"), std::string::npos) << output;
  EXPECT_NE(output.find("PROBE: argument smoke\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("incompatible"), std::string::npos) << output;
  EXPECT_EQ(qvoSubsystemMask(), 0u);
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_QUITTING);
}

// Two modules are present and the setting names one of them. The test expects no "Multiple
// executable files" message, and the setting's .qvo ending is given although the file ends in
// .q86.
TEST_F(LoaderDataFolder, SettingNamesTheModuleWithoutItsExtension) {
  addModule("probe.q86", "Game.q86");
  addModule("probe.q86", "other.q86");
  write("app.ycf", "[QVO]\ngameExecutable = Game.qvo\n[commandline]\nargv[1] = named\n");
  const std::string output = runEngine();
  EXPECT_NE(output.find("PROBE: argument named\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("Multiple executable files found"), std::string::npos) << output;
}

TEST_F(LoaderDataFolder, VersionCheckWarnsOnlyForNewerOrOtherMajorVersions) {
  struct Case {
    const char* module;
    const char* warning;  // null: none
  } cases[] = {
      {"probe.q86", nullptr},
      {"probe_newer.q86",
       "Game QVO version 4.37.0 is incompatible with loader QVO version 4.36.0\n(Game minor version number is "
       "greater)\nThere may be unexpected behaviour\n"},
      {"probe_old.q86", nullptr},  // major 1 is never checked
  };
  // The fixture runs the engine once per case. The previous module is removed first; fs::remove
  // just returns false when the file is absent.
  for (const Case& c : cases) {
    fs::remove(folder_ / "game.q86");
    addModule(c.module, "game.q86");
    const std::string output = runEngine();
    EXPECT_NE(output.find("PROBE: bound 542/542"), std::string::npos) << c.module << output;
    if (c.warning)
      EXPECT_NE(output.find(c.warning), std::string::npos) << c.module << output;
    else
      EXPECT_EQ(output.find("incompatible"), std::string::npos) << c.module << output;
  }
}

// The file's presence is enough; it is written empty.
TEST_F(LoaderDataFolder, IgnoreFileSilencesTheVersionWarning) {
  addModule("probe_newer.q86", "game.q86");
  write("ignore_version_mismatch", "");
  EXPECT_EQ(runEngine().find("incompatible"), std::string::npos);
}

// A .q86 file that cannot be loaded as a library is reported with this prefix, and the shutdown
// still clears every subsystem bit.
TEST_F(LoaderDataFolder, ABrokenModuleIsReportedAndTheHostStillShutsDown) {
  write("broken.q86", "this is no shared library");
  const std::string output = runEngine();
  EXPECT_NE(output.find("Couldn't load .q86 file: "), std::string::npos) << output;
  EXPECT_EQ(qvoSubsystemMask(), 0u);
}

// The exec stack on its own, with the file system to resolve names.
class ExecStack : public LoaderDataFolder {
 protected:
  // Heap and loader state first, then the File and Config subsystems, which resolve names and read
  // settings, then the device thread state that error recording uses. TearDown undoes these in
  // reverse.
  void SetUp() override {
    LoaderDataFolder::SetUp();
    qvoLoaderHeapInit();
    qvoLoaderStateInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG), 0);
    qvoLoaderSetRamFolder();
    ASSERT_EQ(qvoDeviceThreadInit(), 0);
    qvoErrorRecordingRaise();
    addModule("probe.q86", "game.q86");
  }
  void TearDown() override {
    while (qvoExecCount() > 0) qvoExecPop();
    qvoDeviceThreadTerminate();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderStateRelease();
    qvoLoaderHeapTerminate();
    LoaderDataFolder::TearDown();
  }
};

// "game" gets .q86 added and resolves to game.q86. The entry pushed last is the front, and each
// entry keeps its own append and prepend texts.
TEST_F(ExecStack, NamesWithoutExtensionGetOneAndTheLastPushedRunsFirst) {
  addModule("probe.q86", "other.q86");
  ASSERT_EQ(qvoExecPush("game", nullptr, "append", nullptr), 0);
  ASSERT_EQ(qvoExecPush("other.q86", nullptr, nullptr, "prepend"), 0);
  ASSERT_EQ(qvoExecCount(), 2);
  EXPECT_NE(std::string(qvoExecFront()->path).find("other.q86"), std::string::npos);
  EXPECT_STREQ(qvoExecFront()->prepend, "prepend");
  qvoExecPop();
  EXPECT_NE(std::string(qvoExecFront()->path).find("game.q86"), std::string::npos);
  EXPECT_STREQ(qvoExecFront()->append, "append");
}

// Three pushes fill the stack. A fourth push through the device call returns 1, sets
// QVO_ERR_TOO_MANY, and leaves an error string ending in the 22-character suffix checked below.
TEST_F(ExecStack, AFourthEntryIsRefusedAsFull) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(qvoExecPush("game.q86", nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(qvoDeviceExecPushNext("game.q86", nullptr, nullptr), 1);
  EXPECT_EQ(qvoDeviceGetError(), QVO_ERR_TOO_MANY);
  const std::string text = qvoDeviceGetErrorString();
  EXPECT_EQ(text.substr(text.size() - 22), " - Exec Stack is Full.") << text;
}

// A 300-character name, a name with no file behind it, and a null name are each refused with 1,
// and none of them leaves an entry.
TEST_F(ExecStack, RefusesWhatCannotBeQueued) {
  EXPECT_EQ(qvoExecPush(std::string(300, 'x').c_str(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(qvoExecPush("missing", nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(qvoExecPush(nullptr, nullptr, nullptr, nullptr), 1);  // no module runs
  EXPECT_EQ(qvoExecCount(), 0);
}

// Sizes round up to whole 4096-byte pages with a floor of two pages (8192). For example, 10000
// needs three pages, giving 12288, and 8193 also gives 12288. Values of 1, 0 and -4096 give 8192,
// and hex text is read. The first case reads the size before any setting is made here and expects
// 0x8000.
TEST_F(ExecStack, StackSizeIsRoundedToWholePagesAndAtLeastTwo) {
  struct Case {
    const char* setting;
    uint32_t bytes;
  } cases[] = {{nullptr, 0x8000}, {"10000", 12288}, {"4096", 8192},  {"1", 8192},         {"0", 8192},
               {"-4096", 8192},   {"8192", 8192},   {"8193", 12288}, {"0x40000", 0x40000}};
  for (const Case& c : cases) {
    if (c.setting) qvoConfigSetString("qvo", "SysStackSize", c.setting);
    EXPECT_EQ(qvoLoaderAppStackSize(), c.bytes) << (c.setting ? c.setting : "default");
  }
}

}  // namespace
