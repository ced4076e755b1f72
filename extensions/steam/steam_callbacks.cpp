/*
 * Turns each Steam overlay activation into a host callback event on this extension's device, with
 * the shown or hidden id chosen by the active flag and no data attached.
 */
#include "extensions/steam/steam_callbacks.h"

#include "extensions/steam/halvik_steam_api.h"
#include "extensions/steam/halvik_steam_functions.h"

CSteamCallbacks::CSteamCallbacks() : gameOverlayActivated_(this, &CSteamCallbacks::OnGameOverlayActivated) {}

void CSteamCallbacks::OnGameOverlayActivated(GameOverlayActivated_t* callback) {
  const int32_t id = callback->active ? kHalvikSteamOverlayShown : kHalvikSteamOverlayHidden;
  halvikapi::qvoEdkCallbacksEnqueue(HalvikSteamDeviceId(), id, nullptr, 0, 0, 0, nullptr, nullptr);
}
