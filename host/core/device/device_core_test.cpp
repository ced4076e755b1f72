#include <gtest/gtest.h>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"

namespace {

// Whether a fault is handled, through a process's life: from its start,
// before any boot; while the device core runs, as SysHandleCpuExceptions
// says; between the runs of the exec stack and after the last, as the last
// boot's setting said.
TEST(DeviceCore, FaultsAreHandledFromTheStartAndOutsideTheCoreAsTheLastSettingSaid) {
  EXPECT_TRUE(qvoDeviceHandlesExceptions()) << "before any boot";
  qvoLoaderHeapInit();
  struct Run {
    const char* setting;  // null: none
    bool handled;
  } runs[] = {{"0", false}, {nullptr, true}, {"1", true}, {"0", false}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.setting ? run.setting : "no setting");
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    EXPECT_TRUE(qvoDeviceHandlesExceptions()) << "the device core's start";
    if (run.setting) qvoConfigSetString("qvo", "SysHandleCpuExceptions", run.setting);
    qvoDeviceLoadExceptionSettings();
    EXPECT_EQ(qvoDeviceHandlesExceptions(), run.handled);
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    ASSERT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_DEVICE_CORE));
    EXPECT_EQ(qvoDeviceHandlesExceptions(), run.handled) << "once the core stopped";
  }
  qvoLoaderHeapTerminate();
}

}  // namespace
