// The Steam client stand-in's one session: the state file, the switch, the
// callback registrations and the records queued for the next pump. Every
// operation takes the session's lock; callbacks run without it, so that
// handlers may call back into the client.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "extensions/stand_in/steam_client/steam_client.h"
#include "extensions/stand_in/steam_client/steam_client_switch.h"
#include "extensions/stand_in/steam_client/steam_store.h"

using SteamCallbackRecord =
    std::variant<UserStatsReceived_t, UserStatsStored_t, UserAchievementStored_t, GameOverlayActivated_t>;

class SteamClientSession {
 public:
  static SteamClientSession& get();

  bool init();
  void shutdown();
  void runCallbacks();
  bool running();

  void registerCallback(SteamCallbackBase* callback, int32_t id);
  void unregisterCallback(SteamCallbackBase* callback);

  uint32_t appId();
  bool loggedOn();
  const char* language();
  bool requestCurrentStats();
  bool getAchievement(const char* name, bool* achieved);
  const char* displayAttribute(const char* name, const char* key);
  bool setAchievement(const char* name);
  bool clearAchievement(const char* name);
  bool storeStats();
  bool resetAllStats(bool achievementsToo);

  std::string registrationLog();
  void clearRegistrationLog();

 private:
  uint64_t gameId() const { return store_.appId; }
  // The overlay file of the data folder, read and deleted.
  void takeOverlayFile();
  // Writes the state file; a failure is reported on standard error.
  bool save();

  std::mutex mutex_;
  bool running_ = false;
  SteamClientSwitch switch_ = SteamClientSwitch::Normal;
  std::string storePath_;
  std::string overlayPath_;
  SteamStore store_;
  std::vector<std::string> setSinceStore_;  // names set since the last store, in order
  std::deque<SteamCallbackRecord> queue_;
  std::vector<std::pair<SteamCallbackBase*, int32_t>> registrations_;  // in registration order
  std::string registrationLog_;
};
