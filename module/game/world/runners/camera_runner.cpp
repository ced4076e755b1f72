/*
 * Reads the element as a spawn point, then overwrites its kind with the camera kind.
 */
#include "module/game/world/runners/camera_runner.h"

#include "module/game/stage/runner_kind.h"

CameraRunner::CameraRunner(const pugi::xml_node& element) : SpawnRunner(element) { kind_ = kRunnerCamera; }
