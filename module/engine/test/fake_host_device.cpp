// The fake host's device texts: the identity the real host reports (device
// identifier "Windows"), which a test may change per property.
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

const char* deviceGetString(int32_t property) {
  const auto& strings = FakeHost::get().deviceStrings;
  auto it = strings.find(property);
  return it == strings.end() ? "" : it->second.c_str();
}

}  // namespace

void resetDeviceStrings() { FakeHost::get().deviceStrings = {{QVO_DEVICE_PROP_DEVICE, "Windows"}}; }

void addDeviceFunctions(std::map<std::string, void*>& functions) {
  functions["qvoDeviceGetString"] = reinterpret_cast<void*>(deviceGetString);
}

}  // namespace qkfake
