#include "module/game/world/camera/game_camera.h"

namespace {
GameCamera* currentCamera = nullptr;
}

GameCamera::GameCamera() { currentCamera = this; }

GameCamera::~GameCamera() {
  if (currentCamera == this) currentCamera = nullptr;
}

GameCamera* GameCamera::current() { return currentCamera; }
