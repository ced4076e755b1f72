#include "module/game/world/scene/scene.h"

#include "module/game/body/model_human.h"
#include "module/game/world/participants/participant_descriptor.h"

Scene* Scene::current = nullptr;

ModelHuman* Scene::playerBody() const {
  for (ModelHuman* body : bodyList)
    if (body->participant() && !body->participant()->isBot()) return body;
  return nullptr;
}

void Scene::resumeFromPause(int32_t withCountdown) { calls.push_back("resumeFromPause " + std::to_string(withCountdown)); }

void Scene::resetUpButtontap(int32_t mode) { calls.push_back("resetUpButtontap " + std::to_string(mode)); }
