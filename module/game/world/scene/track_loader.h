// Stand-in of the track loading screen until the scene is built: an empty
// scene, and the arguments of each one asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scene2d {
class CCScene;
}

// The loading screen that frees what the last screen no longer needs and
// leads to the screen that `target` names; autoreleased.
scene2d::CCScene* createTrackLoaderScene(int32_t mode, int32_t target);

// ---- stand-in only ----
// "mode target" per scene made.
std::vector<std::string>& trackLoaderScenesMade();
