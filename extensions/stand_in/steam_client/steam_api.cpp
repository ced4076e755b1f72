// The client's exported calls and interfaces, each a thin door into the
// session that notes which thread came through it.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "extensions/stand_in/steam_client/steam_client.h"
#include "extensions/stand_in/steam_client/steam_client_session.h"
#include "extensions/stand_in/steam_client/steam_client_test_hooks.h"

namespace {

// Kernel thread id of the latest call that went through session(). Relaxed ordering is enough
// because nothing else is published with it, and only SteamClientTest_LastCallThread reads it.
std::atomic<uint32_t> g_lastCallThread{0};

// Each interface method and exported client call reaches the session through here, so the calling
// thread is recorded before the work. The registration-log hooks call SteamClientSession::get
// directly and leave the record alone.
SteamClientSession& session() {
  g_lastCallThread.store(uint32_t(syscall(SYS_gettid)), std::memory_order_relaxed);
  return SteamClientSession::get();
}

class Utils final : public SteamUtilsInterface {
 public:
  uint32_t GetAppID() override { return session().appId(); }
};

class User final : public SteamUserInterface {
 public:
  bool BLoggedOn() override { return session().loggedOn(); }
};

class Apps final : public SteamAppsInterface {
 public:
  const char* GetCurrentGameLanguage() override { return session().language(); }
};

class UserStats final : public SteamUserStatsInterface {
 public:
  bool RequestCurrentStats() override { return session().requestCurrentStats(); }
  bool GetAchievement(const char* name, bool* achieved) override { return session().getAchievement(name, achieved); }
  const char* GetAchievementDisplayAttribute(const char* name, const char* key) override {
    return session().displayAttribute(name, key);
  }
  bool SetAchievement(const char* name) override { return session().setAchievement(name); }
  bool ClearAchievement(const char* name) override { return session().clearAchievement(name); }
  bool StoreStats() override { return session().storeStats(); }
  bool ResetAllStats(bool achievementsToo) override { return session().resetAllStats(achievementsToo); }
};

// The interface objects hold no state of their own; the accessors hand out their addresses, which
// stay the same for the life of the program.
Utils g_utils;
User g_user;
Apps g_apps;
UserStats g_userStats;

// Hands back the interface only while the session runs, so every accessor yields null before
// SteamAPI_Init succeeds and after SteamAPI_Shutdown. Asking counts as a call for the thread
// record.
template <typename Interface>
Interface* whileRunning(Interface* interface) {
  return session().running() ? interface : nullptr;
}

}  // namespace

// Returns true at once when already running, without rereading the switch or the state file.
bool SteamAPI_Init() { return session().init(); }
void SteamAPI_Shutdown() { session().shutdown(); }
void SteamAPI_RunCallbacks() { session().runCallbacks(); }
void SteamAPI_RegisterCallback(SteamCallbackBase* callback, int32_t id) { session().registerCallback(callback, id); }
void SteamAPI_UnregisterCallback(SteamCallbackBase* callback) { session().unregisterCallback(callback); }

SteamUtilsInterface* SteamUtils() { return whileRunning<SteamUtilsInterface>(&g_utils); }
SteamUserInterface* SteamUser() { return whileRunning<SteamUserInterface>(&g_user); }
SteamAppsInterface* SteamApps() { return whileRunning<SteamAppsInterface>(&g_apps); }
SteamUserStatsInterface* SteamUserStats() { return whileRunning<SteamUserStatsInterface>(&g_userStats); }

uint32_t SteamClientTest_LastCallThread() { return g_lastCallThread.load(std::memory_order_relaxed); }
std::string SteamClientTest_RegistrationLog() { return SteamClientSession::get().registrationLog(); }
void SteamClientTest_ClearRegistrationLog() { SteamClientSession::get().clearRegistrationLog(); }
