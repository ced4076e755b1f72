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

struct Binding {
  qvoCameraSourceFactory factory = qvoCameraSourceMakeHost;
  qvoCameraSource* instance = nullptr;
  int32_t uses = 0;
};
Binding g_binding;

}  // namespace

qvoCameraSource* qvoCameraSourceMakeHost() { return new (std::nothrow) NoDeviceSource; }

qvoCameraSource* qvoVideoInputAcquire() {
  if (!g_binding.instance) {
    g_binding.instance = g_binding.factory();
    if (!g_binding.instance) return nullptr;
  }
  ++g_binding.uses;
  return g_binding.instance;
}

void qvoVideoInputRelease() {
  if (g_binding.uses <= 0) return;
  if (--g_binding.uses > 0) return;
  delete g_binding.instance;
  g_binding.instance = nullptr;
}

int32_t qvoVideoInputUseCount() { return g_binding.uses; }

void qvoCameraSetSourceFactoryForTest(qvoCameraSourceFactory factory) {
  g_binding.factory = factory ? factory : qvoCameraSourceMakeHost;
}
