// libFuzzer target: configuration text (.ycf), read as the host reads its
// settings files: from a file through the file API, and from memory as
// the exec stack's texts arrive; then the settings the host and the game
// ask for at start are looked up. The store starts empty for each input.
#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/config/config.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/config_load.h"
#include "tests/fuzz/fuzz_real_host.h"

namespace {
volatile int32_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startHostInput();
  qvoConfigTerminate();
  qvoConfigInit();
  qkfuzz::putRomFile("fuzz.ycf", data, size);
  if (const qvoFile file = qvoFileOpen("rom://fuzz.ycf", "rb")) qvoConfigParseNamedFile(file, "fuzz.ycf");
  qvoConfigParseText(reinterpret_cast<const char*>(data), size, "WINDOWS", "", 2);

  int32_t seen = 0;
  char value[QVO_CONFIG_VALUE_SIZE];
  const char* const lookups[][2] = {
      {"qvo", "MemSize"},   {"QVO", "SysStackSize"}, {"QVO", "SCREENSIZE"}, {"qvo", "MemFlags0"},
      {"dz", "autoload"},   {"app", "Width"},        {"GL", "GLAPI"},       {"", ""},
  };
  for (const auto& [section, name] : lookups) {
    int32_t number = 0;
    if (qvoConfigGetString(section, name, value) == 0) seen += value[0];
    if (qvoConfigGetInt(section, name, &number) == 0) seen += number;
  }
  if (qvoSettingGetString("MemSize", value) == 0) seen += value[0];
  seen += qvoSettingGetIntDefault("SysStackSize", 0);
  g_sink = seen;
  return 0;
}
