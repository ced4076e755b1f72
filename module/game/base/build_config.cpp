#include "module/game/base/build_config.h"

#include <cstdint>

#include "module/engine/api/api_stubs.h"

namespace {

constexpr int kDesktopBuild = 4;
constexpr int kHighDetail = 2;

// Images left out at low graphics detail, in the order the launch lists them.
constexpr const char* kPreloadNames[] = {
    "fog.png",      "office_urn.png",      "office_socket.png", "v_barrel_1_1.png",
    "v_cone_1.png", "v_office_socket.png", "cons_barrel.png",   "cons_mixer.png",
    "vent_bar.png", "vent_wire1.png",      "vent_wire2.png",
};
constexpr int kPreloadNameCount = int(sizeof kPreloadNames / sizeof kPreloadNames[0]);

struct GraphicsSet {
  int index;
  float scale;
  const char* suffix;
  const char* folder;
};
// The set every desktop build uses.
constexpr GraphicsSet kSet2048 = {0, 1.0f, "_2048", "./Graphics/content_2048_1536/"};
// What the getters answer before the set is chosen.
constexpr GraphicsSet kUnchosen = {0, 1.0f, "_2048", "./Graphics/"};

struct BuildState {
  int buildTarget = kDesktopBuild;
  const GraphicsSet* graphics = &kUnchosen;
  int preloadCount = 0;
};
BuildState g_state;

}  // namespace

void loadCommonData() {
  g_state.preloadCount = kPreloadNameCount;
  g_state.buildTarget = kDesktopBuild;
}

int getBuildTarget() { return g_state.buildTarget; }
bool isBuildTarget1() { return g_state.buildTarget == 1; }
bool isBuildTarget2() { return g_state.buildTarget == 2; }
bool isBuildTarget3() { return g_state.buildTarget == 3; }
bool isBuildTarget4() { return g_state.buildTarget == 4; }
bool isBuildTarget5() { return g_state.buildTarget == 5; }

int getGraphicsDetail() { return kHighDetail; }
bool isLowGraphicsDetail() { return getGraphicsDetail() == 0; }
bool isMediumGraphicsDetail() { return getGraphicsDetail() == 1; }

int selectGraphicsSet() {
  if (g_state.graphics == &kUnchosen) g_state.graphics = &kSet2048;
  return g_state.graphics->index;
}

float getGraphicsScale() { return g_state.graphics->scale; }
std::string getGraphicsSuffix() { return g_state.graphics->suffix; }
std::string getGraphicsFolder() { return g_state.graphics->folder; }

bool isPreloadTexture(const std::string& name) {
  for (int i = 0; i < g_state.preloadCount; ++i)
    if (name == kPreloadNames[i]) return true;
  return false;
}

int getPreloadCount() { return g_state.preloadCount; }

const char* getPreloadName(int index) {
  return index >= 0 && index < g_state.preloadCount ? kPreloadNames[index] : nullptr;
}

std::string getShopListFile() { return "List_payed.xml"; }
std::string getShopFile() { return "Shop_payed.xml"; }
std::string getLeaderboardId() { return "org.tolvane.leaderboard"; }

bool isFullscreenSetting() {
  int32_t value = 0;  // the store leaves it alone when the setting is absent
  qkapi::qvoConfigGetInt("MySettings", "isFullscreen", &value);
  return value == 1;
}

void resetBuildConfig() { g_state = BuildState{}; }
