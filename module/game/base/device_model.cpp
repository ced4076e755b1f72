/*
 * Answers device questions by comparing the host's device identifier exactly with fixed model
 * names, and the OS id with fixed integers.
 */
#include "module/game/base/device_model.h"

#include <cstdint>
#include <cstring>

#include "module/engine/api/api_stubs.h"

namespace {


bool deviceIs(const char* model) {
  const char* identifier = qkapi::qvoDeviceGetString(QVO_DEVICE_PROP_DEVICE);
  // A null identifier matches no model.
  return identifier && std::strcmp(identifier, model) == 0;
}

bool osIdIs(int32_t id) { return qkapi::qvoDeviceGetInt(QVO_DEVICE_PROP_OS) == id; }

}  // namespace

bool isIPad1() { return deviceIs("iPad1,1"); }
bool isIPad2() { return deviceIs("iPad2,1"); }
bool isIPhone2() { return deviceIs("iPhone2,1"); }
bool isIPhone3() { return deviceIs("iPhone3,1"); }

// True for any one of the four listed models.
bool isLowEndDevice() { return deviceIs("iPod4,1") || isIPad1() || isIPhone3() || isIPhone2(); }

bool isDeviceOsId14() { return osIdIs(14); }
bool isDeviceOsId19() { return osIdIs(19); }
