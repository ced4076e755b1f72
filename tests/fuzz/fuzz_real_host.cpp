#include "tests/fuzz/fuzz_real_host.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"

namespace qkfuzz {
namespace {

std::filesystem::path g_root;

void removeTree() {
  std::error_code ignored;
  std::filesystem::remove_all(g_root, ignored);
}

void fail(const char* what) {
  std::fprintf(stderr, "fuzz host: %s\n", what);
  std::abort();
}

void start() {
  // mkdtemp replaces the six X's in place, so the pattern string becomes the created folder's
  // path.
  std::string pattern = (std::filesystem::temp_directory_path() / "qvo-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) fail("no temporary folder");
  g_root = pattern;
  // Registered once; std::abort skips atexit handlers, so the tree is removed only at a normal
  // exit.
  std::atexit(removeTree);
  for (const char* folder : {"rom", "ram", "tmpdir"}) std::filesystem::create_directories(g_root / folder);
  // Points TMPDIR into the tree, so anything that honors it writes there and is removed with it.
  setenv("TMPDIR", (g_root / "tmpdir").c_str(), 1);
  setenv("QVO_NO_DIALOGS", "1", 1);
  qvoDeviceStateSlotAlloc();
  if (qvoDeviceThreadInit() != 0) fail("no device state");
  qvoErrorRecordingRaise();
  if (qvoLoaderHeapInit() != 0) fail("no loader heap");
  // Config runs before the MemFlags values are set through it, and Memory starts only after them.
  if (qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG) != 0) fail("no file system");
  // Memory straight from the C heap, where the sanitizers watch it.
  qvoConfigSetString("qvo", "MemFlags0", "OS_DIRECT");
  qvoConfigSetString("qvo", "MemFlags7", "OS_DIRECT");
  if (qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY | QVO_SUBSYSTEM_COMPRESSION) != 0) fail("no memory");
  if (qvoFileDriveSetFolder("rom://", (g_root / "rom").c_str()) != 0 ||
      qvoFileDriveSetFolder("ram://", (g_root / "ram").c_str()) != 0)
    fail("no data folders");
}

}  // namespace

void startHostInput() {
  // The static's initializer runs start() exactly once, on the first call.
  static bool started = (start(), true);
  (void)started;
  qvoErrorTakeParked();
  // Every device slot's error code is taken, not just the calling thread's.
  for (int32_t id = 0; id < QVO_DEVICE_SLOT_COUNT; ++id) qvoErrorTakeCode(id);
}

void putRomFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(g_root / "rom" / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string romPath(const std::string& name) { return (g_root / "rom" / name).string(); }

}  // namespace qkfuzz
