/*
 * Defines the scene pointer that the world's parts read; it starts null, as it is outside a run.
 */
#include "module/game/world/run/run_scene.h"

RunScene* RunScene::current = nullptr;
