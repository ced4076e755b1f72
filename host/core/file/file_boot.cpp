// The File subsystem's start and stop, and the boot steps that set up the
// drives: ram:// at the current folder, the data subfolder, tmp://, the
// extra drives and the folder settings.
#include <cstring>

#include "host/core/config/config.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/api/file_records.h"
#include "host/core/file/drives/drive_state.h"
#include "host/core/file/drives/drives.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/file/drives/file_platform.h"
#include "host/core/file/drives/path_helpers.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr const char* kTempTestName = "_trev_temp_test_";
constexpr const char* kTempFallback = "__temp__";

// Whether a file can be written, read back and deleted in the folder.
bool temporaryFolderWorks(const char* folder) {
  char path[QVO_FILE_RAW_PATH_SIZE + QVO_FILE_HOST_PATH_SIZE] = "raw://";
  qvoStrLCat(path, folder, sizeof path);
  qvoPathJoin(path, kTempTestName, sizeof path);
  qvoFile file = qvoFileOpen(path, "w");
  if (!file) return false;
  const bool written = qvoFilePutChar('x', file) != -1;
  qvoFileClose(file);
  // The file is closed before the check, and every step must succeed, deletion included.
  return written && qvoFileCheckExists(path) && qvoFileDelete(path) == 0;
}

}  // namespace

// Drive state is set up before the raw drive is activated and the memory drive is installed in its
// slot.
int qvoFileInit() {
  qvoFileDriveStateInit();
  qvoFileHostReset_platform();
  qvoFileApiReset();
  qvoFileDriveActivate(QVO_FILE_DRIVE_RAW, true);
  qvoFileDrive memory{};
  memory.ops = qvoFileMemoryOps();
  qvoFileDriveInstall(memory, QVO_FILE_DRIVE_MEMORY);
  return 0;
}

// User drives and open files go before the host slots are freed and the drive state is released.
int qvoFileTerminate() {
  qvoFileDropUserDrives();
  qvoFileCloseAll();
  qvoFileHostReset_platform();
  qvoFileDriveStateRelease();
  return 0;
}

int qvoFileDropUserFileSystems() {
  qvoFileDropUserDrives();
  return 0;
}

int qvoLoaderSetRamFolder() {
  char folder[QVO_FILE_FOLDER_SIZE];
  if (qvoFileHostCurrentFolder_platform(folder, sizeof folder) != 0) return 1;
  return qvoFileDriveSetFolder("ram://", folder);
}

// The folder passes qvoFilePathCheck, so "Game\\Data" is stored cleaned, e.g. as "game/data"; a
// null or too long folder gives 1 and keeps the old value.
int qvoFileSetDataSubfolder(const char* folder) {
  char cleaned[QVO_FILE_RAW_PATH_SIZE];
  if (qvoFilePathCheck(folder, cleaned, QVO_DEVICE_FILE) != 0) return 1;
  qvoStrLCopy(g_fileDrives.dataSubfolder, cleaned, sizeof g_fileDrives.dataSubfolder);
  return 0;
}

int qvoFileSetupTempDrive() {
  char folder[QVO_FILE_HOST_PATH_SIZE + 8];
  if (qvoFileHostTempFolder_platform(folder, sizeof folder) != 0 || !temporaryFolderWorks(folder)) {
    // A folder of the data folder instead, kept as private as the other.
    qvoFileMakeDirectory(kTempFallback);
    if (!qvoFileGetFileString(kTempFallback, 9, folder, sizeof folder)) return 1;
    qvoFileHostMakePrivate_platform(folder);
  }
  return qvoFileDriveSetFolder("tmp://", folder);
}

int qvoFileConfigureDrives() {
  for (int i = 0;; ++i) {
    char name[64];
    char prefix[QVO_CONFIG_VALUE_SIZE];
    char folder[QVO_CONFIG_VALUE_SIZE];
    qvoStrFormat(name, sizeof name, "FileExtraDrive%dID", i);
    // The ...ID setting is read as the prefix and the ...Prefix setting as the folder. The first
    // missing ID ends the list, and a missing folder ends the call with its error.
    if (qvoSettingGetString(name, prefix) != 0) break;
    qvoStrFormat(name, sizeof name, "FileExtraDrive%dPrefix", i);
    if (const int error = qvoSettingGetString(name, folder); error != 0) return error;
    qvoFileMountFolder(folder, prefix);
  }
  if (qvoSettingGetBoolDefault("DataDirIsRAM", false)) {
    qvoFileDriveSetFolder("ram://", qvoFileDriveFolder(QVO_FILE_DRIVE_ROM));
    qvoFileDriveSetFolder("rom://", nullptr);
  }
  g_fileDrives.useCase = qvoSettingGetBoolDefault("FileUseCase", false) ? 1 : 0;
  const char* ram = qvoFileDriveFolder(QVO_FILE_DRIVE_RAM);
  if (ram && ram[0] && !qvoFileHostIsDirectory_platform(ram)) qvoFileHostMakeDirectory_platform(ram);
  return 0;
}
