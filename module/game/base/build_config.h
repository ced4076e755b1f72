// What is fixed for this build of the game: the build target (4, the
// desktop), the graphics detail (2, high) and the graphics set (2048 x 1536),
// the images low detail would leave out, the catalogue file names, the
// leaderboard id, and the full-screen setting of the configuration.
#pragma once

#include <string>
#include <vector>

// What the launch and the first screen fix at run time: the build target,
// the preload list and the graphics set. The game runs on the shared one,
// which the functions below read and set.
class BuildConfig {
 public:
  struct GraphicsSet {
    int index;
    float scale;
    const char* suffix;
    const char* folder;
  };

  static BuildConfig& shared();

  void loadCommonData();
  int buildTarget() const { return buildTarget_; }
  bool isPreloadTexture(const std::string& name) const;
  int selectGraphicsSet();
  // The chosen set; until then the same with the base folder "./Graphics/".
  const GraphicsSet& graphics() const;

 private:
  friend struct BuildConfigTestAccess;
  static constexpr int kDesktopBuild = 4;
  int buildTarget_ = kDesktopBuild;
  bool graphicsChosen_ = false;
  std::vector<std::string> preloadNames_;
};

// Fixes the build target again and fills the preload list; run once by the
// application's launch.
void loadCommonData();

bool isBuildTarget1();
bool isBuildTarget2();
bool isBuildTarget3();
bool isBuildTarget4();
bool isBuildTarget5();

int getGraphicsDetail();
bool isLowGraphicsDetail();
bool isMediumGraphicsDetail();

// Chooses the graphics set once and answers its index (always 0 here).
// Until then the folder is "./Graphics/"; every caller of the getters
// calls this first.
int selectGraphicsSet();
float getGraphicsScale();
std::string getGraphicsSuffix();
std::string getGraphicsFolder();

// Whether `name` is, whole and exactly, one of the images low graphics
// detail leaves out (listed by loadCommonData).
bool isPreloadTexture(const std::string& name);

std::string getShopListFile();
std::string getShopFile();
std::string getLeaderboardId();

// Whether the setting isFullscreen of the section MySettings equals 1;
// read on every call, absent is false.
bool isFullscreenSetting();
