#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/api/file/vfs_extension.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/drives/file_platform.h"
#include "host/core/file/test/file_test_fixture.h"

namespace {

using DriveSearch = FileSystemTest;

// Which drive serves a read of each bare or prefixed path, with a file of
// the same name placed in several folders.
TEST_F(DriveSearch, ResolutionOrderTable) {
  useDataFolders();
  fs::create_directories(root_ / "tmp");
  fs::create_directories(root_ / "extra");
  ASSERT_EQ(qvoFileDriveSetFolder("tmp://", (root_ / "tmp").c_str()), 0);
  ASSERT_EQ(qvoFileMountFolder((root_ / "extra").c_str(), "ext://"), 0);
  put("rom/a.txt", "rom");
  put("ram/a.txt", "ram");
  put("rom/b.txt", "rom");
  put("tmp/a.txt", "tmp");
  put("extra/a.txt", "extra");
  put("ram/c.txt", "ram");
  put("extra/d.txt", "extra");
  struct Case {
    const char* path;
    const char* content;  // of the file opened
  } cases[] = {
      {"a.txt", "tmp"},                  // tmp:// shadows ram:// and rom://
      {"b.txt", "rom"},                  // only rom:// has it
      {"c.txt", "ram"},                  // ram:// before rom://
      {"d.txt", "<not opened>"},         // extra drives refuse bare paths
      {"ext://d.txt", "extra"},
      {"ram://a.txt", "ram"},
      {"ROM://A.TXT", "rom"},            // prefixes compare without case
      {"cache://a.txt", "<not opened>"},  // inactive drive
  };
  for (const Case& c : cases) EXPECT_EQ(slurp(c.path), c.content) << c.path;
  takeError();
  // The message is the one qvoFileFindDrive records when no drive serves the path.
  EXPECT_EQ(qvoFileOpen("d.txt", "rb"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(detail(), "Path d.txt not found");
}

TEST_F(DriveSearch, MixedCaseNamesOpenWhenAskedInLowerCase) {
  useDataFolders();
  put("rom/Moves_new.xml", "moves");
  put("rom/Graphics/Content_1024_768/Atlas.PNG", "atlas");
  // Both spellings reach the file stored as "Moves_new.xml"; lookups match names without case.
  EXPECT_EQ(slurp("moves_new.xml"), "moves");
  EXPECT_EQ(slurp("Moves_New.XML"), "moves");
  EXPECT_EQ(slurp("graphics/content_1024_768/atlas.png"), "atlas");
  EXPECT_EQ(slurp("rom://GRAPHICS/content_1024_768/atlas.png"), "atlas");
  EXPECT_EQ(qvoFileCheckExists("graphics/content_1024_768/atlas.png"), 1);
  EXPECT_EQ(qvoFileGetFileInt("graphics/content_1024_768", 1), 1);

  // A new file goes into the existing mixed-case folder.
  put("ram/Saves/old.dat", "old");
  const qvoFile file = qvoFileOpen("saves/new.dat", "wb");
  ASSERT_NE(file, 0);
  qvoFileWrite("new", 1, 3, file);
  qvoFileClose(file);
  EXPECT_EQ(get("ram/Saves/new.dat"), "new");
  EXPECT_FALSE(present("ram/saves"));

  // The host path handed to OS services is the name on disk.
  char host[QVO_FILE_HOST_PATH_SIZE];
  ASSERT_EQ(qvoFileResolveHostPath(host, "moves_new.xml", QVO_FILE_MODE_READ, sizeof host, QVO_DEVICE_FILE), 0);
  EXPECT_EQ(std::string(host), (root_ / "rom" / "Moves_new.xml").string());
}

TEST_F(DriveSearch, WritingABareRomFileCopiesItIntoRam) {
  useDataFolders();
  put("rom/Levels/Level1.txt", "original");
  const qvoFile file = qvoFileOpen("levels/level1.txt", "r+b");
  ASSERT_NE(file, 0);
  ASSERT_EQ(qvoFileWrite("NEW", 1, 3, file), 3);
  qvoFileClose(file);
  // The folder chain is made with the path's folded names; the file keeps
  // the name it has on disk.
  EXPECT_EQ(get("ram/levels/Level1.txt"), "NEWginal");
  EXPECT_EQ(get("rom/Levels/Level1.txt"), "original");
  EXPECT_EQ(slurp("levels/level1.txt"), "NEWginal") << "ram:// now serves the bare path";

  // The same write through rom:// itself is refused.
  takeError();
  EXPECT_EQ(qvoFileOpen("rom://levels/level1.txt", "wb"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_ACCESS);
  EXPECT_EQ(detail(), "Attempt to open read-only file rom://levels/level1.txt for writing");
  EXPECT_EQ(qvoFileDelete("rom://levels/level1.txt"), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_ACCESS);
  EXPECT_EQ(get("rom/Levels/Level1.txt"), "original");
}

TEST_F(DriveSearch, BareWriteNeedsItsFolderSomewhere) {
  useDataFolders();
  fs::create_directories(root_ / "rom" / "Saves" / "Slot");
  ASSERT_EQ(qvoFileClose(qvoFileOpen("saves/slot/profile.dat", "wb")), 0);
  EXPECT_TRUE(present("ram/saves/slot/profile.dat")) << "the folder chain is made in ram://";

  takeError();
  EXPECT_EQ(qvoFileOpen("nowhere/profile.dat", "wb"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(detail(), "Path nowhere/profile.dat not found");
  EXPECT_FALSE(present("ram/nowhere"));
}

TEST_F(DriveSearch, RawPathsReachTheHostAsWritten) {
  useDataFolders();
  put("ram/Raw.txt", "raw");
  const std::string path = "raw://" + (root_ / "ram" / "Raw.txt").string();
  // The raw path is passed to the host uncleaned and is not searched on other drives.
  EXPECT_EQ(slurp(path.c_str()), "raw");
  EXPECT_EQ(qvoFileGetFileInt(("raw://" + root_.string()).c_str(), 1), 1);
  EXPECT_EQ(qvoFileCheckExists(("raw://" + root_.string()).c_str()), 0) << "a directory is no file";
  EXPECT_EQ(qvoFileOpen(("raw://" + root_.string()).c_str(), "rb"), 0);
}

TEST_F(DriveSearch, MountsTakeFreeExtraSlots) {
  fs::create_directories(root_ / "m");
  // The missing folder fails the mount and leaves its slot inactive, so m0 still takes slot 6.
  EXPECT_EQ(qvoFileMountFolder((root_ / "missing").c_str(), "a://"), 1);
  for (int i = 0; i < 5; ++i) {
    const std::string prefix = "m" + std::to_string(i) + "://";
    EXPECT_EQ(qvoFileMountFolder((root_ / "m").c_str(), prefix.c_str()), 0) << i;
    // Five mounts fill extra slots 6 through 10 in order.
    EXPECT_EQ(qvoFileDriveOfPrefix((prefix + "x").c_str()), QVO_FILE_DRIVE_EXTRA_FIRST + i);
  }
  EXPECT_EQ(qvoFileMountFolder((root_ / "m").c_str(), "m5://"), 1) << "a sixth mount finds no slot";
  EXPECT_EQ(qvoFileUnmountFolder("nothing://"), 0);
  // Unmount compares prefixes with case, although path lookups ignore it.
  EXPECT_EQ(qvoFileUnmountFolder("M2://"), 0) << "case counts: nothing unmounted";
  EXPECT_EQ(qvoFileDriveOfPrefix("m2://x"), QVO_FILE_DRIVE_EXTRA_FIRST + 2);

  put("m/f.txt", "f");
  const qvoFile open = qvoFileOpen("m2://f.txt", "rb");
  ASSERT_NE(open, 0);
  EXPECT_EQ(qvoFileUnmountFolder("m2://"), 0);
  EXPECT_EQ(qvoFileDriveOfPrefix("m2://x"), -1);
  takeError();
  // Unmounting closed the handle, so closing it now is refused as a bad descriptor.
  EXPECT_EQ(qvoFileClose(open), 1) << "unmounting closed the file";
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  // Slot 8, freed by m2, is the first inactive extra slot again.
  EXPECT_EQ(qvoFileMountFolder((root_ / "m").c_str(), "m5://"), 0) << "the freed slot serves again";

  // Prefixes that are no "name://" would match paths they do not name.
  for (const char* bad : {"", "://", "ext", "ext:/", "sixteen_chars://"})
    EXPECT_EQ(qvoFileMountFolder((root_ / "m").c_str(), bad), 1) << bad;
}

TEST_F(DriveSearch, RemovingADriveClosesItsFilesAndWritesThemBack) {
  useDataFolders();
  const qvoFile file = qvoFileOpen("out.txt", "wb");
  ASSERT_NE(file, 0);
  ASSERT_EQ(qvoFileWrite("buffered", 1, 8, file), 8);
  EXPECT_EQ(get("ram/out.txt"), "") << "still in the shared buffer";
  ASSERT_EQ(qvoFileDriveSetFolder("ram://", nullptr), 0);
  EXPECT_EQ(get("ram/out.txt"), "buffered");
  // The handle died with the drive; its number appears in hex in the error detail.
  EXPECT_EQ(qvoFileTell(file), -1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  EXPECT_EQ(detail(), "Invalid qvoFile descriptor 0x" + [&] {
    char hex[16];
    snprintf(hex, sizeof hex, "%x", unsigned(file));
    return std::string(hex);
  }());
  // The slot keeps its role: ram:// can be set again.
  ASSERT_EQ(qvoFileDriveSetFolder("ram://", (root_ / "ram").c_str()), 0);
  EXPECT_EQ(slurp("out.txt"), "buffered");
}

TEST_F(DriveSearch, InstallOnAnActiveSlotIsRefused) {
  useDataFolders();
  EXPECT_EQ(qvoFileDriveSetFolder("RAM://", (root_ / "rom").c_str()), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_TOO_MANY);
  EXPECT_EQ(detail(), "drive already active: 1");
  EXPECT_EQ(std::string(qvoFileDriveFolder(QVO_FILE_DRIVE_RAM)), (root_ / "rom").string())
      << "the folder is replaced all the same";
  // Only the six fixed prefixes can be set; any other is refused.
  EXPECT_EQ(qvoFileDriveSetFolder("nope://", "/"), 1);
}

TEST_F(DriveSearch, VfsExtensionMountsFolders) {
  qvoExtRegisterBuiltin(qvoVFSExtension);
  const qvoExtRecord* record = qvoExtFindRecord(qvoHashNameFolded("QVOVFS"));
  ASSERT_NE(record, nullptr);
  // The table holds four function pointers; entries 2 and 3 are mount and unmount, in the order
  // the header lists them.
  ASSERT_EQ(record->tableSize, 4 * sizeof(void*));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(record->flags[i], 0u);
  auto mount = reinterpret_cast<int32_t (*)(const char*, const char*)>(record->table[2]);
  auto unmount = reinterpret_cast<int32_t (*)(const char*)>(record->table[3]);
  put("v/f.txt", "v");
  EXPECT_EQ(mount((root_ / "v").c_str(), "vfs://"), 0);
  EXPECT_EQ(slurp("vfs://f.txt"), "v");
  EXPECT_EQ(mount((root_ / "missing").c_str(), "vfs2://"), 1);
  EXPECT_EQ(unmount("vfs://"), 0);
  // Unmounting a prefix that is no longer mounted still returns 0.
  EXPECT_EQ(unmount("vfs://"), 0);
  EXPECT_EQ(slurp("vfs://f.txt"), "<not opened>");
}

// ---- boot steps -------------------------------------------------------------------------

TEST_F(DriveSearch, RamFolderIsTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(root_ / "ram");
  EXPECT_EQ(qvoLoaderSetRamFolder(), 0);
  // The current folder is restored before asserting, so a failure does not leave it changed for
  // later tests.
  fs::current_path(previous);
  EXPECT_EQ(fs::path(qvoFileDriveFolder(QVO_FILE_DRIVE_RAM)), fs::canonical(root_ / "ram"));
}

TEST_F(DriveSearch, TempDriveIsAPrivateFolderOfOurOwn) {
  useDataFolders();
  ASSERT_EQ(qvoFileSetupTempDrive(), 0);
  const std::string folder = qvoFileDriveFolder(QVO_FILE_DRIVE_TMP);
  // The expected folder is "qvo-" followed by the effective user id, under root_/tmpdir, with a
  // trailing slash.
  EXPECT_EQ(folder, (root_ / "tmpdir" / ("qvo-" + std::to_string(geteuid()))).string() + "/");
  struct stat info;
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_TRUE(fs::is_empty(folder)) << "the write test leaves no trace";

  // A folder whose permissions were widened is narrowed again.
  chmod(folder.c_str(), 0777);
  // The subsystem is restarted so that the setup runs again over the existing folder.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_FILE);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE), 0);
  useDataFolders();
  ASSERT_EQ(qvoFileSetupTempDrive(), 0);
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DriveSearch, TempDriveFallsBackToAPrivateFolderInRam) {
  useDataFolders();
  put("not_a_folder", "x");
  setenv("TMPDIR", (root_ / "not_a_folder").c_str(), 1);
  ASSERT_EQ(qvoFileSetupTempDrive(), 0);
  const fs::path folder = qvoFileDriveFolder(QVO_FILE_DRIVE_TMP);
  EXPECT_EQ(fs::canonical(folder), fs::canonical(root_ / "ram" / "__temp__"));
  struct stat info;
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DriveSearch, ConfigureDrivesFromSettings) {
  useDataFolders();
  fs::create_directories(root_ / "e0");
  // The ...ID setting carries the drive prefix and the ...Prefix setting carries the host folder.
  qvoConfigSetString("qvo", "FileExtraDrive0ID", "e0://");
  qvoConfigSetString("qvo", "FileExtraDrive0Prefix", (root_ / "e0").c_str());
  qvoConfigSetString("qvo", "FileExtraDrive1ID", "e1://");
  qvoConfigSetString("qvo", "FileExtraDrive1Prefix", (root_ / "missing").c_str());
  qvoConfigSetString("qvo", "FileExtraDrive2ID", "e2://");
  qvoConfigSetString("qvo", "FileExtraDrive2Prefix", (root_ / "e0").c_str());
  qvoConfigSetString("qvo", "FileUseCase", "1");
  EXPECT_EQ(qvoFileConfigureDrives(), 0);
  EXPECT_EQ(qvoFileDriveOfPrefix("e0://a"), QVO_FILE_DRIVE_EXTRA_FIRST);
  EXPECT_EQ(qvoFileDriveOfPrefix("e1://a"), -1) << "a missing folder leaves its slot inactive";
  // e1's failed mount took no slot, so e2 gets the second extra slot.
  EXPECT_EQ(qvoFileDriveOfPrefix("e2://a"), QVO_FILE_DRIVE_EXTRA_FIRST + 1);
  EXPECT_TRUE(qvoFileUseCase());
  char out[QVO_FILE_RAW_PATH_SIZE];
  // With FileUseCase on, the cleaned path keeps its case; only the backslash becomes a slash.
  ASSERT_EQ(qvoFilePathCheck("Keep\\Case", out, QVO_DEVICE_FILE), 0);
  EXPECT_STREQ(out, "Keep/Case");
}

TEST_F(DriveSearch, ExtraDriveWithoutItsFolderSettingEndsTheStep) {
  const fs::path ram = root_ / "ram" / "new";
  ASSERT_EQ(qvoFileDriveSetFolder("rom://", (root_ / "rom").c_str()), 0);
  ASSERT_EQ(qvoFileDriveSetFolder("ram://", ram.c_str()), 0);
  qvoConfigSetString("qvo", "FileExtraDrive0ID", "e0://");
  qvoConfigSetString("qvo", "DataDirIsRAM", "1");
  qvoConfigSetString("qvo", "FileUseCase", "1");
  EXPECT_NE(qvoFileConfigureDrives(), 0);
  EXPECT_FALSE(qvoFileUseCase());
  EXPECT_NE(qvoFileDriveFolder(QVO_FILE_DRIVE_ROM), nullptr) << "DataDirIsRAM did not run";
  EXPECT_FALSE(fs::exists(ram)) << "the ram:// folder is not created";

  qvoConfigSetString("qvo", "FileExtraDrive0Prefix", (root_ / "missing").c_str());
  qvoConfigSetString("qvo", "DataDirIsRAM", "0");
  // A configured folder that is missing only leaves its slot inactive and does not fail the step.
  EXPECT_EQ(qvoFileConfigureDrives(), 0);
  EXPECT_TRUE(fs::is_directory(ram)) << "a missing ram:// folder is created";
}

TEST_F(DriveSearch, DataDirIsRamMovesRomToRam) {
  useDataFolders();
  put("rom/only.txt", "rom");
  qvoConfigSetString("qvo", "DataDirIsRAM", "1");
  EXPECT_EQ(qvoFileConfigureDrives(), 0);
  EXPECT_EQ(qvoFileDriveFolder(QVO_FILE_DRIVE_ROM), nullptr);
  EXPECT_EQ(std::string(qvoFileDriveFolder(QVO_FILE_DRIVE_RAM)), (root_ / "rom").string());
  EXPECT_EQ(slurp("only.txt"), "rom");
  const qvoFile file = qvoFileOpen("only.txt", "ab");
  ASSERT_NE(file, 0) << "writable now";
  qvoFileClose(file);
}

TEST_F(DriveSearch, DataDirIsRamWithoutRomLeavesNoDataDrive) {
  ASSERT_EQ(qvoFileDriveSetFolder("ram://", (root_ / "ram").c_str()), 0);
  put("ram/x.txt", "x");
  qvoConfigSetString("qvo", "DataDirIsRAM", "1");
  EXPECT_EQ(qvoFileConfigureDrives(), 0);
  EXPECT_EQ(qvoFileDriveFolder(QVO_FILE_DRIVE_ROM), nullptr);
  EXPECT_EQ(qvoFileDriveFolder(QVO_FILE_DRIVE_RAM), nullptr);
  EXPECT_EQ(qvoFileCheckExists("x.txt"), 0);
  EXPECT_EQ(qvoFileOpen("x.txt", "wb"), 0);
}

}  // namespace
