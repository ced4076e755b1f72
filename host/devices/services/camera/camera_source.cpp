/*
 * Keeps one camera library instance for both camera extensions, counted by uses. The first acquire
 * makes it through qvoVideoInput's factory and the last release deletes it. The host's own factory
 * makes a library that reports no devices and refuses every setup.
 */
#include "host/devices/services/camera/camera_source.h"

#include <new>

namespace {

// No capture back end is built into this host: the library loads and
// reports no devices, so the camera extensions answer as with no camera.
class NoDeviceSource final : public qvoCameraSource {
 public:
  int32_t DeviceCount() override { return 0; }
  const char* DeviceName(int32_t) override { return ""; }
  void SetVerbose(bool) override {}
  bool SetupDevice(int32_t, int32_t, int32_t) override { return false; }
  bool SetupDevice(int32_t) override { return false; }
  bool IsFrameNew(int32_t) override { return false; }
  bool IsDeviceSetup(int32_t) override { return false; }
  bool GetPixels(int32_t, uint8_t*, bool, bool) override { return false; }
  int32_t Width(int32_t) override { return 0; }
  int32_t Height(int32_t) override { return 0; }
  int32_t Size(int32_t) override { return 0; }
  void StopDevice(int32_t) override {}
};

}  // namespace

qvoVideoInputBinding qvoVideoInput;

// With nothrow, an allocation failure gives null, which acquire treats as no library.
qvoCameraSource* qvoCameraSourceMakeHost() { return new (std::nothrow) NoDeviceSource; }

qvoCameraSource* qvoVideoInputAcquire() {
  if (!qvoVideoInput.instance) {
    qvoVideoInput.instance = qvoVideoInput.factory();
    // A failed factory adds no use, and the next acquire tries the factory again.
    if (!qvoVideoInput.instance) return nullptr;
  }
  ++qvoVideoInput.uses;
  return qvoVideoInput.instance;
}

void qvoVideoInputRelease() {
  // A release with no use held is ignored, so the count never goes below zero.
  if (qvoVideoInput.uses <= 0) return;
  if (--qvoVideoInput.uses > 0) return;
  delete qvoVideoInput.instance;
  qvoVideoInput.instance = nullptr;
}
