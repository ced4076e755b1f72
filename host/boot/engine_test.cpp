/*
 * Runs the engine and the module lookup in a temporary data folder of their own. An engine run
 * with no module must report it, return 1 and leave no subsystem or state block behind, even when
 * repeated. The FindExecutable fixture starts only the config and file subsystems plus the ram
 * folder, then checks the setting's name rules, the fallback to the folder, the extension rules
 * and the several-modules report.
 */
#include "host/boot/engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/boot/loader.h"
#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/test_support/temp_data_folder.h"

namespace fs = std::filesystem;

namespace {

// This matches the loader's report with its %s already filled by ".q86".
constexpr const char* kNoModuleText =
    "No executable to load. Place an executable (.q86) file in your data directory or use the YCF file setting "
    "[QVO] GameExecutable=x";

// Runs each test in an empty data folder of its own.
class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {}
  void TearDown() override {}
  void touch(const std::string& name) { data_.write(name, "x"); }

  qvoTempDataFolder data_{"qvo-engine"};
  // Members are constructed in declaration order, so data_ exists before folder_ is bound to its
  // path.
  const fs::path& folder_ = data_.path();
};

TEST_F(DataFolder, EngineRunWithoutModuleReportsItAndStopsEverything) {
  testing::internal::CaptureStderr();
  // Without a module the game never starts, so the status is 1 and stderr holds the report.
  EXPECT_EQ(qvoEngineRun(), 1);
  std::string output = testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find(kNoModuleText), std::string::npos) << output;
  EXPECT_EQ(qvoSubsystemMask(), 0u);
  EXPECT_EQ(qvoStateBlockMask(), 0u);
  EXPECT_EQ(qvoEngineState(), QVO_ENGINE_QUITTING);
}

TEST_F(DataFolder, EngineRunCanBeRepeated) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoEngineRun(), 1);
  // A second run gets the same result, so the first left nothing started that could block it.
  EXPECT_EQ(qvoEngineRun(), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(qvoSubsystemMask(), 0u);
}

// Finding the module needs the settings store.
class FindExecutable : public DataFolder {
 protected:
  void SetUp() override {
    DataFolder::SetUp();
    qvoLoaderHeapInit();
    // Lookup needs only the settings store and the file layer.
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG | QVO_SUBSYSTEM_FILE), 0);
    ASSERT_EQ(qvoLoaderSetRamFolder(), 0);  // the folder is listed through ram://
  }
  void TearDown() override {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    DataFolder::TearDown();
  }
  // The name found (or "" for none) and what was reported.
  std::pair<std::string, std::string> find() {
    // The buffer starts empty, but find() only uses it when the lookup returns 0.
    char out[QVO_LOADER_PATH_SIZE] = "";
    testing::internal::CaptureStderr();
    int result = qvoLoaderFindExecutable(out);
    std::string output = testing::internal::GetCapturedStderr();
    return {result == 0 ? out : "", output};
  }
};

// The cases show that the section and key match regardless of case, and that gameExecutablex86 is
// taken as written while gameExecutable is cut at its first ".qvo".
TEST_F(FindExecutable, SettingNamesTheModule) {
  struct Case {
    const char* section;
    const char* name;
    const char* value;
    const char* file;
    const char* expected;
  } cases[] = {
      {"QVO", "gameExecutable", "game.qvo", "game.q86", "game.q86"},         // ".qvo" cut, ".q86" added
      {"Loader", "gameExecutable", "game.qvo.old", "game.q86", "game.q86"},  // cut at the first ".qvo"
      {"qvo", "GameExecutable", "tolvane", "tolvane.q86", "tolvane.q86"},
      {"QVO", "gameExecutablex86", "probe", "probe.q86", "probe.q86"},
      {"Loader", "gameExecutablex86", "odd.qvo", "odd.qvo", "odd.qvo"},  // no cut for the x86 setting
  };
  for (const Case& c : cases) {
    // The config subsystem is restarted for each case so that the previous case's setting is gone.
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    qvoConfigSetString(c.section, c.name, c.value);
    touch(c.file);
    auto [found, output] = find();
    EXPECT_EQ(found, c.expected) << c.value;
    EXPECT_EQ(output, "") << c.value;
    // Each case's file is removed so the next case finds only its own module.
    fs::remove(folder_ / c.file);
  }
}

TEST_F(FindExecutable, MissingNamedModuleFallsBackToTheFolder) {
  qvoConfigSetString("QVO", "gameExecutable", "absent");
  touch("other.q86");
  auto [found, output] = find();
  EXPECT_EQ(found, "other.q86");
  EXPECT_NE(output.find("The executable specified in the YCF (absent.q86) could not be found.  Searching data "
                        "folder for executable."),
            std::string::npos)
      << output;
}

TEST_F(FindExecutable, SingleModuleOfTheFolderIsTaken) {
  touch("tolvane.q86");
  touch("readme.txt");
  // The name ".q86" is exactly 4 characters long, and the search skips names of 4 characters or
  // fewer.
  touch(".q86");  // no name before the extension
  EXPECT_EQ(find(), std::make_pair(std::string("tolvane.q86"), std::string("")));
}

TEST_F(FindExecutable, ExtensionCompareIsCaseSensitive) {
  // Listings keep the case of names only with FileUseCase set.
  qvoConfigSetString("qvo", "FileUseCase", "1");
  // The drives are configured again so that the new FileUseCase setting applies to the listing.
  qvoFileConfigureDrives();
  touch("GAME.Q86");
  auto [found, output] = find();
  // ".Q86" does not compare equal to ".q86", so nothing is found and the no-module report is
  // given.
  EXPECT_EQ(found, "");
  EXPECT_NE(output.find(kNoModuleText), std::string::npos);
}

TEST_F(FindExecutable, SeveralModulesAreReportedAndOneIsKept) {
  touch("a.q86");
  touch("b.q86");
  auto [found, output] = find();
  // Which file is kept depends on the listing order; the search keeps the first one listed.
  EXPECT_TRUE(found == "a.q86" || found == "b.q86") << found;
  EXPECT_NE(output.find("Multiple executable files found.\nPlease use YCF file setting [QVO] GameExecutable=x in "
                        "app.ycf to specify which to load"),
            std::string::npos);
}

}  // namespace
