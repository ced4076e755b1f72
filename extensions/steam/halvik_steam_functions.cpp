#include "extensions/steam/halvik_steam_functions.h"

#include <cstring>

#include "extensions/stand_in/steam_client/steam_client.h"
#include "extensions/steam/halvik_steam_api.h"
#include "extensions/steam/steam_achievements.h"
#include "extensions/steam/steam_callbacks.h"

namespace {

// The extension's globals, touched only by the bodies.
bool g_initialised = false;
CSteamAchievements* g_achievements = nullptr;
CSteamCallbacks* g_callbacks = nullptr;

void destroyObjects() {
  delete g_achievements;
  delete g_callbacks;
  g_achievements = nullptr;
  g_callbacks = nullptr;
}

// Runs a body on the OS thread with the arguments as words and waits. A
// body declares only the words it reads, which the calling convention
// allows (through the plain function type the compiler lets pass).
template <typename... Parameters, typename... Arguments>
int32_t onOSThread(int32_t (*body)(Parameters...), Arguments... arguments) {
  static_assert(sizeof...(Parameters) == sizeof...(Arguments));
  const auto function = reinterpret_cast<qvoEdkThreadFunction>(reinterpret_cast<void (*)()>(body));
  return halvikapi::qvoEdkThreadRunOnOS(function, int32_t(sizeof...(Arguments)), (uintptr_t)arguments...);
}

// The game's language types by Steam's names.
constexpr const char* kLanguages[] = {"russian", "english", "german",  "italian",
                                      "french",  "spanish", "turkish", "portuguese"};

}  // namespace

int32_t HalvikSteamDeviceId() { return int32_t(qvoHashNameFolded("HalvikSteam")); }

int32_t HalvikSteamLanguageIndex(const char* language) {
  if (!language) return -1;
  for (int32_t i = 0; i < int32_t(sizeof kLanguages / sizeof *kLanguages); ++i)
    if (std::strcmp(language, kLanguages[i]) == 0) return i;
  return -1;
}

// ---- wrappers ---------------------------------------------------------------------------

int32_t HalvikSteamInit() { return onOSThread(HalvikSteamInit_platform); }
int32_t HalvikSteamTerminate() { return onOSThread(HalvikSteamTerminate_platform); }
int32_t HalvikSteamRunCallbacks() { return onOSThread(HalvikSteamRunCallbacks_platform); }
int32_t HalvikSteamReserved() { return onOSThread(HalvikSteamReserved_platform); }
int32_t HalvikSteamSetAchievement(const char* apiName) {
  return onOSThread(HalvikSteamSetAchievement_platform, apiName);
}
int32_t HalvikSteamClearAchievement(const char* apiName) {
  return onOSThread(HalvikSteamClearAchievement_platform, apiName);
}
int32_t HalvikSteamResetAllStats(int32_t achievementsToo) {
  return onOSThread(HalvikSteamResetAllStats_platform, intptr_t(achievementsToo));
}
int32_t HalvikSteamGetGameLanguage() { return onOSThread(HalvikSteamGetGameLanguage_platform); }
int32_t HalvikSteamRegisterCallback(int32_t id, qvoCallback function) {
  return onOSThread(HalvikSteamRegisterCallback_platform, intptr_t(id), function);
}

// ---- bodies -----------------------------------------------------------------------------

int32_t HalvikSteamInit_platform() {
  // A second start without a stop would leave the first objects registered
  // and lost: they go first.
  destroyObjects();
  if (!SteamAPI_Init()) {
    g_initialised = false;
    return 1;
  }
  g_achievements = new CSteamAchievements(g_steamAchievementTable, kSteamAchievementCount);
  g_callbacks = new CSteamCallbacks;
  g_initialised = true;
  return 0;
}

int32_t HalvikSteamTerminate_platform() {
  SteamAPI_Shutdown();
  destroyObjects();
  g_initialised = false;
  return 0;
}

int32_t HalvikSteamRunCallbacks_platform() {
  if (g_callbacks) SteamAPI_RunCallbacks();
  return 0;
}

int32_t HalvikSteamReserved_platform() { return 0; }

int32_t HalvikSteamSetAchievement_platform(uintptr_t apiName) {
  if (!g_achievements || !g_achievements->statsReceived) return 1;
  SteamUserStatsInterface* stats = SteamUserStats();
  const char* name = reinterpret_cast<const char*>(apiName);
  if (!stats || !name) return 1;
  stats->SetAchievement(name);
  return stats->StoreStats() ? 0 : 1;
}

int32_t HalvikSteamClearAchievement_platform(uintptr_t apiName) {
  if (!g_achievements) return 1;
  SteamUserStatsInterface* stats = SteamUserStats();
  const char* name = reinterpret_cast<const char*>(apiName);
  if (g_achievements->statsReceived && stats && name) {
    stats->ClearAchievement(name);
    stats->StoreStats();
  }
  return 0;
}

int32_t HalvikSteamResetAllStats_platform(uintptr_t achievementsToo) {
  if (!g_achievements) return 1;
  SteamUserStatsInterface* stats = SteamUserStats();
  if (g_achievements->statsReceived && stats) stats->ResetAllStats(int32_t(achievementsToo) != 0);
  return 0;
}

int32_t HalvikSteamGetGameLanguage_platform() {
  if (!g_initialised) return -1;
  SteamAppsInterface* apps = SteamApps();
  return apps ? HalvikSteamLanguageIndex(apps->GetCurrentGameLanguage()) : -1;
}

int32_t HalvikSteamRegisterCallback_platform(uintptr_t id, uintptr_t function) {
  // Posted from the caller's thread, so the host makes the caller the
  // owner: the events reach it inside its own yield.
  return halvikapi::qvoEdkCallbacksRegister(HalvikSteamDeviceId(), kHalvikSteamCallbackCount, int32_t(id),
                                            reinterpret_cast<qvoCallback>(function), nullptr, 0);
}
