// What tests may ask the Steam client stand-in about its callers.
#pragma once

#include <cstdint>
#include <string>

#include "extensions/stand_in/steam_client/steam_client.h"

// The kernel thread id of the thread that made the latest call into the
// client (0 before any).
STEAM_CLIENT_API uint32_t SteamClientTest_LastCallThread();
// Every registration and unregistration since the last clear, as
// "+1101 +331 -1101 " (ids in the order they happened).
STEAM_CLIENT_API std::string SteamClientTest_RegistrationLog();
STEAM_CLIENT_API void SteamClientTest_ClearRegistrationLog();
