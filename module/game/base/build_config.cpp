/*
 * Keeps the build's fixed answers in one function-local BuildConfig. loadCommonData fills the list
 * of images left out at low detail and sets the desktop target. selectGraphicsSet switches the
 * getters from the unchosen base folder to the 2048 set. The free functions read that instance;
 * the detail level, shop files and leaderboard id are constants, and the full-screen setting is
 * read from the host configuration on each call.
 */
#include "module/game/base/build_config.h"

#include <cstdint>
#include <iterator>

#include "module/engine/api/api_stubs.h"

namespace {

constexpr int kHighDetail = 2;

// Images left out at low graphics detail, in the order the launch lists them.
constexpr const char* kPreloadNames[] = {
    "fog.png",      "office_urn.png",      "office_socket.png", "v_barrel_1_1.png",
    "v_cone_1.png", "v_office_socket.png", "cons_barrel.png",   "cons_mixer.png",
    "vent_bar.png", "vent_wire1.png",      "vent_wire2.png",
};

// The set every desktop build uses.
constexpr BuildConfig::GraphicsSet kSet2048 = {0, 1.0f, "_2048", "./Graphics/content_2048_1536/"};
// What the getters answer before the set is chosen.
constexpr BuildConfig::GraphicsSet kUnchosen = {0, 1.0f, "_2048", "./Graphics/"};

}  // namespace

BuildConfig& BuildConfig::shared() {
  // Created on first use and shared by every free function below.
  static BuildConfig config;
  return config;
}

void BuildConfig::loadCommonData() {
  // assign replaces the list, so a second call leaves 11 names rather than 22.
  preloadNames_.assign(std::begin(kPreloadNames), std::end(kPreloadNames));
  buildTarget_ = kDesktopBuild;
}

bool BuildConfig::isPreloadTexture(const std::string& name) const {
  // An exact, case-sensitive comparison of the whole string: "fog.png" matches, but "./fog.png" or
  // "Fog.png" do not.
  for (const std::string& listed : preloadNames_)
    if (name == listed) return true;
  return false;
}

int BuildConfig::selectGraphicsSet() {
  // Once set, the flag is never cleared; kSet2048's index is 0.
  graphicsChosen_ = true;
  return graphics().index;
}

// Both sets share index, scale and suffix and differ only in the folder.
const BuildConfig::GraphicsSet& BuildConfig::graphics() const { return graphicsChosen_ ? kSet2048 : kUnchosen; }

void loadCommonData() { BuildConfig::shared().loadCommonData(); }

// The target is 4, so of these only isBuildTarget4 answers true.
bool isBuildTarget1() { return BuildConfig::shared().buildTarget() == 1; }
bool isBuildTarget2() { return BuildConfig::shared().buildTarget() == 2; }
bool isBuildTarget3() { return BuildConfig::shared().buildTarget() == 3; }
bool isBuildTarget4() { return BuildConfig::shared().buildTarget() == 4; }
bool isBuildTarget5() { return BuildConfig::shared().buildTarget() == 5; }

int getGraphicsDetail() { return kHighDetail; }
// The detail is fixed at 2, so both the low and the medium query answer false.
bool isLowGraphicsDetail() { return getGraphicsDetail() == 0; }
bool isMediumGraphicsDetail() { return getGraphicsDetail() == 1; }

int selectGraphicsSet() { return BuildConfig::shared().selectGraphicsSet(); }
float getGraphicsScale() { return BuildConfig::shared().graphics().scale; }
std::string getGraphicsSuffix() { return BuildConfig::shared().graphics().suffix; }
std::string getGraphicsFolder() { return BuildConfig::shared().graphics().folder; }

bool isPreloadTexture(const std::string& name) { return BuildConfig::shared().isPreloadTexture(name); }

std::string getShopListFile() { return "List_payed.xml"; }
std::string getShopFile() { return "Shop_payed.xml"; }
std::string getLeaderboardId() { return "org.tolvane.leaderboard"; }

bool isFullscreenSetting() {
  int32_t value = 0;  // the store leaves it alone when the setting is absent
  qkapi::qvoConfigGetInt("MySettings", "isFullscreen", &value);
  // Any stored value other than 1, such as 2, counts as windowed.
  return value == 1;
}
