// The library's two exports, which the host's loader calls in this order:
// _QkMain binds the API record, RegisterExt registers the extension.
#include <cstdint>

#include "abi/qvo_abi.h"
#include "extensions/steam/halvik_steam_api.h"
#include "extensions/steam/halvik_steam_functions.h"

// extern "C" keeps the two exports' names unmangled so the host's loader can find them by name,
// and default visibility exports them even when the build hides symbols by default.
#define HALVIK_EXPORT extern "C" __attribute__((visibility("default")))

HALVIK_EXPORT const char* _QkMain(const qvoApiRecord* record);
HALVIK_EXPORT int32_t RegisterExt();

namespace {

#define HALVIK_ENTRY(function) reinterpret_cast<qvoExtFunction>(&function)
// A function's position in this table is its index as the host sees it, so indices 3 and 4 both
// lead to HalvikSteamReserved and the order must not change; every entry is cast to the one
// qvoExtFunction type.
const qvoExtFunction kHalvikSteamFunctionTable[kHalvikSteamFunctionCount] = {
    HALVIK_ENTRY(HalvikSteamInit),
    HALVIK_ENTRY(HalvikSteamTerminate),
    HALVIK_ENTRY(HalvikSteamRunCallbacks),
    HALVIK_ENTRY(HalvikSteamReserved),
    HALVIK_ENTRY(HalvikSteamReserved),
    HALVIK_ENTRY(HalvikSteamSetAchievement),
    HALVIK_ENTRY(HalvikSteamClearAchievement),
    HALVIK_ENTRY(HalvikSteamResetAllStats),
    HALVIK_ENTRY(HalvikSteamGetGameLanguage),
    HALVIK_ENTRY(HalvikSteamRegisterCallback),
};
#undef HALVIK_ENTRY
// Value-initialized, so every function's flag word is 0.
const uint32_t kHalvikSteamFlags[kHalvikSteamFunctionCount] = {};

int32_t halvikSteamExtInit() { return 0; }
void halvikSteamExtTerminate() {}

int32_t HalvikSteamRegister() {
  // The table's size goes in bytes, not entries.
  return halvikapi::qvoEdkRegister("HalvikSteam", kHalvikSteamFunctionTable, sizeof kHalvikSteamFunctionTable,
                                   kHalvikSteamFlags, halvikSteamExtInit, halvikSteamExtTerminate, 0);
}

}  // namespace

// A null record binds nothing and yields null.
const char* _QkMain(const qvoApiRecord* record) { return record ? HalvikSteamBindAPI(record) : nullptr; }

int32_t RegisterExt() { return HalvikSteamRegister(); }
