// Forwards the Steam overlay's shown and hidden events to the game as host
// callback events of the extension's device: id 0 shown, 1 hidden.
#pragma once

#include "extensions/stand_in/steam_client/steam_client.h"

class CSteamCallbacks {
 public:
  CSteamCallbacks();
  CSteamCallbacks(const CSteamCallbacks&) = delete;
  CSteamCallbacks& operator=(const CSteamCallbacks&) = delete;

 private:
  void OnGameOverlayActivated(GameOverlayActivated_t* callback);

  SteamCallbackMember<CSteamCallbacks, GameOverlayActivated_t> gameOverlayActivated_;
};
