// State of the drive layer (state block 13), shared by the files of the
// drives folder only.
#pragma once

#include <cstdint>

#include "host/core/file/drives/drives.h"

struct qvoFileDriveState {
  qvoFileDrive drives[QVO_FILE_DRIVE_COUNT];
  char dataSubfolder[QVO_FILE_PATH_SIZE];  // between the folder and the path on rom:// and ram://
  uint8_t useCase;                         // FileUseCase
};

extern qvoFileDriveState g_fileDrives;

// Zeroes the block and writes the fixed prefixes into slots 0-5.
void qvoFileDriveStateInit();
void qvoFileDriveStateRelease();
