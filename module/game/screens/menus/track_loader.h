// The loading screen between a menu and a run, and between a run and the
// menus: it lets go of what the last screen no longer needs, preloads what
// the next one needs and changes to it with a fade.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_size.h"
#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCScene;
}

// Where a loading screen leads.
enum TrackLoaderMode : int32_t {
  kLoadRun = 0,             // the gameplay scene of the current track
  kLoadLocations = 1,       // the location selection
  kLoadTrackSelection = 2,  // the mode and track selection
  kLoadMainMenu = 3,        // the main menu
};

class TrackLoader : public scene2d::CCLayer {
 public:
  TrackLoader(bool purge, int32_t mode) : purge_(purge), mode_(mode) {}

  bool init() override;
  void onEnterSceneDone() override;

  // The run: the effects preloaded, the gameplay scene built and faded to.
  void step(float dt);
  // The menus: their sheets added, the menu faded to.
  void menuStep(float dt);

 private:
  friend struct TrackLoaderTestAccess;

  void purgeUnused();

  bool purge_;
  int32_t mode_;
  scene2d::CCScene* transition_ = nullptr;
  scene2d::CCSize windowSize_;
};

// What builds the run's scene, the gameplay scene: it lives above the
// menus, so the application hands its maker in at start. Without one a
// run's loading screen stays up.
using RunSceneMaker = scene2d::CCScene* (*)();
void setRunSceneMaker(RunSceneMaker maker);

// A screen holding a new loading screen (z 1, tag 101), initialised. With
// `purge` the sprite frames and textures nothing holds any more are dropped
// first.
scene2d::CCScene* createTrackLoaderScene(bool purge, int32_t mode);
