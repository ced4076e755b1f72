// A benchmark's real host: its device state, files, configuration, memory
// and compression up (the heaps straight from the system), and the module
// bound to the host's API record, so the module's calls measure the host's
// own services. The drives are the caller's to point. It includes the host
// itself, so it lives here and not in module/.
#pragma once

#include "host/boot/api_record.h"
#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "module/engine/api/api_bind.h"

class RealHost {
 public:
  RealHost() {
    qvoDeviceStateSlotAlloc();
    qvoDeviceThreadInit();
    qvoErrorRecordingRaise();
    qvoLoaderHeapInit();
    qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG);
    qvoConfigSetString("qvo", "MemFlags0", "OS_DIRECT");
    qvoConfigSetString("qvo", "MemFlags7", "OS_DIRECT");
    ok_ = qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY | QVO_SUBSYSTEM_COMPRESSION) == 0 &&
          qvoApiRecordBuildInto(&record_) == 0 && QkBindAPI(&record_) == nullptr;
  }
  ~RealHost() {
    qvoApiRecordFreeTables(&record_);
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    qvoDeviceThreadTerminate();
    qvoDeviceStateSlotFree();
  }
  RealHost(const RealHost&) = delete;
  RealHost& operator=(const RealHost&) = delete;

  bool ok() const { return ok_; }
  // rom:// and ram:// at these folders.
  static void setDrives(const char* rom, const char* ram) {
    qvoFileDriveSetFolder("rom://", rom);
    qvoFileDriveSetFolder("ram://", ram);
  }

 private:
  qvoApiRecord record_{};
  bool ok_ = false;
};
