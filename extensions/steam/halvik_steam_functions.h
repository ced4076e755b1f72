// The ten functions of the HalvikSteam extension. Each is a wrapper that
// runs its body (the same name with "_platform") on the host's OS thread and
// waits for it, so that every Steam call and every Steam callback happens
// there, one at a time, and the extension's state needs no lock.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

// The extension's callback events: device = its folded name hash.
constexpr int32_t kHalvikSteamOverlayShown = 0;
constexpr int32_t kHalvikSteamOverlayHidden = 1;
constexpr int32_t kHalvikSteamCallbackCount = 2;
int32_t HalvikSteamDeviceId();

constexpr int kHalvikSteamFunctionCount = 10;

int32_t HalvikSteamInit();                                    // 0 started, 1 failed
int32_t HalvikSteamTerminate();                               // 0
int32_t HalvikSteamRunCallbacks();                            // 0
int32_t HalvikSteamReserved();                                // 0 (slots 3 and 4)
int32_t HalvikSteamSetAchievement(const char* apiName);       // 0 stored, 1 otherwise
int32_t HalvikSteamClearAchievement(const char* apiName);     // 0, or 1 when not started
int32_t HalvikSteamResetAllStats(int32_t achievementsToo);    // 0, or 1 when not started
int32_t HalvikSteamGetGameLanguage();                         // 0-7, or -1
int32_t HalvikSteamRegisterCallback(int32_t id, qvoCallback function);  // the host's answer: 0 registered

// The bodies, on the OS thread.
int32_t HalvikSteamInit_platform();
int32_t HalvikSteamTerminate_platform();
int32_t HalvikSteamRunCallbacks_platform();
int32_t HalvikSteamReserved_platform();
int32_t HalvikSteamSetAchievement_platform(uintptr_t apiName);
int32_t HalvikSteamClearAchievement_platform(uintptr_t apiName);
int32_t HalvikSteamResetAllStats_platform(uintptr_t achievementsToo);
int32_t HalvikSteamGetGameLanguage_platform();
int32_t HalvikSteamRegisterCallback_platform(uintptr_t id, uintptr_t function);

// The language index of a Steam language name (exact case), or -1.
int32_t HalvikSteamLanguageIndex(const char* language);
