// Our stand-in for the Steam client library: the calls, callback records
// and interfaces that the HalvikSteam extension uses, over a local state
// file. Written for this project; it keeps achievements, statistics, the
// application id and the game language in the data folder's
// "steam_client.xml" (or the file named by QVO_STEAM_STORE).
//
// Callbacks are queued and reach every object registered for their id, in
// registration order, at the next SteamAPI_RunCallbacks, on the thread that
// pumps. Each pump first takes the data folder's "steam_overlay" file ("1"
// shown, "0" hidden) and queues an overlay record for it.
//
// QVO_STEAM_CLIENT, read at each SteamAPI_Init, plays a client in trouble:
//   absent      SteamAPI_Init fails
//   logged-off  the user is not logged on
//   stats-fail  the statistics request answers result 2
//   other-game  the statistics answer carries another game's id
//   store-fail  StoreStats fails and its answer carries result 2
#pragma once

#include <cstdint>

#define STEAM_CLIENT_API __attribute__((visibility("default")))

// Results carried by the callback records.
constexpr int32_t kSteamResultOK = 1;
constexpr int32_t kSteamResultFail = 2;

// ---- callback records --------------------------------------------------------------------
struct UserStatsReceived_t {
  static constexpr int32_t kId = 1101;
  uint64_t gameId;
  int32_t result;
};

struct UserStatsStored_t {
  static constexpr int32_t kId = 1102;
  uint64_t gameId;
  int32_t result;
};

struct UserAchievementStored_t {
  static constexpr int32_t kId = 1103;
  uint64_t gameId;
};

struct GameOverlayActivated_t {
  static constexpr int32_t kId = 331;
  uint8_t active;  // 1 shown, 0 hidden
};

// ---- callbacks ---------------------------------------------------------------------------
// What the client calls back: Run receives the record of the callback's id.
class SteamCallbackBase {
 public:
  virtual void Run(void* record) = 0;

 protected:
  ~SteamCallbackBase() = default;
};

STEAM_CLIENT_API void SteamAPI_RegisterCallback(SteamCallbackBase* callback, int32_t id);
// Unregistering an object that is not registered does nothing.
STEAM_CLIENT_API void SteamAPI_UnregisterCallback(SteamCallbackBase* callback);

// A member of `Owner` that hands the records of `Record::kId` to one of the
// owner's handlers: registered while it lives.
template <typename Owner, typename Record>
class SteamCallbackMember final : public SteamCallbackBase {
 public:
  using Handler = void (Owner::*)(Record* record);
  SteamCallbackMember(Owner* owner, Handler handler) : owner_(owner), handler_(handler) {
    SteamAPI_RegisterCallback(this, Record::kId);
  }
  ~SteamCallbackMember() { SteamAPI_UnregisterCallback(this); }
  SteamCallbackMember(const SteamCallbackMember&) = delete;
  SteamCallbackMember& operator=(const SteamCallbackMember&) = delete;

  void Run(void* record) override { (owner_->*handler_)(static_cast<Record*>(record)); }

 private:
  Owner* owner_;
  Handler handler_;
};

// ---- the client --------------------------------------------------------------------------
// Reads the state file; false when the client is absent or the file is
// damaged (reported on standard error, left as it is).
STEAM_CLIENT_API bool SteamAPI_Init();
// Drops the queued callbacks; harmless without SteamAPI_Init.
STEAM_CLIENT_API void SteamAPI_Shutdown();
// Delivers what was queued before this pump.
STEAM_CLIENT_API void SteamAPI_RunCallbacks();

class SteamUtilsInterface {
 public:
  virtual uint32_t GetAppID() = 0;

 protected:
  ~SteamUtilsInterface() = default;
};

class SteamUserInterface {
 public:
  virtual bool BLoggedOn() = 0;

 protected:
  ~SteamUserInterface() = default;
};

class SteamAppsInterface {
 public:
  // Valid until the next SteamAPI_Init.
  virtual const char* GetCurrentGameLanguage() = 0;

 protected:
  ~SteamAppsInterface() = default;
};

class SteamUserStatsInterface {
 public:
  // Queues a UserStatsReceived_t; false when logged off.
  virtual bool RequestCurrentStats() = 0;
  // False for a name the client does not know (achieved is then false).
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  // key "name" or "desc"; "" for anything unknown, never null. Valid until
  // the achievement changes.
  virtual const char* GetAchievementDisplayAttribute(const char* name, const char* key) = 0;
  // Any name can be set; it is stored by StoreStats.
  virtual bool SetAchievement(const char* name) = 0;
  virtual bool ClearAchievement(const char* name) = 0;
  // Replaces the state file; queues a UserStatsStored_t and one
  // UserAchievementStored_t per achievement set since the last store.
  virtual bool StoreStats() = 0;
  // Clears every statistic (and every achievement too when asked) and
  // replaces the state file.
  virtual bool ResetAllStats(bool achievementsToo) = 0;

 protected:
  ~SteamUserStatsInterface() = default;
};

// The interfaces: null while the client is not initialised.
STEAM_CLIENT_API SteamUtilsInterface* SteamUtils();
STEAM_CLIENT_API SteamUserInterface* SteamUser();
STEAM_CLIENT_API SteamAppsInterface* SteamApps();
STEAM_CLIENT_API SteamUserStatsInterface* SteamUserStats();
