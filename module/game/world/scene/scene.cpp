/*
 * Keeps the current scene pointer and looks bodies up by their participants. Each run-flow call is
 * recorded as a text line in calls, in call order. Only setPaused and pauseButton also change the
 * paused flag.
 */
#include "module/game/world/scene/scene.h"

#include <cstdio>

#include "module/framework/nodes/cc_scene.h"
#include "module/game/body/model_human.h"
#include "module/game/world/participants/participant_descriptor.h"

Scene* Scene::current = nullptr;

scene2d::CCScene* Scene::create() {
  scene2d::CCScene* screen = scene2d::CCScene::create();
  auto* scene = new Scene;
  current = scene;
  // The screen's child list takes its own hold; the release below drops the one from new.
  screen->addChildZTag(scene, 1, 101);
  scene->release();
  return screen;
}

ModelHuman* Scene::playerBody() const {
  // Bodies without a participant are skipped, as are bots.
  for (ModelHuman* body : bodyList)
    if (body->participant() && !body->participant()->isBot()) return body;
  return nullptr;
}

std::vector<ModelHuman*> Scene::findBodiesByNames(const std::vector<std::string>& names) const {
  std::vector<ModelHuman*> found;
  // Names form the outer loop, so results come grouped by name. A repeated name repeats its
  // bodies.
  for (const std::string& name : names)
    for (ModelHuman* body : bodyList)
      if (body->participant() && body->participant()->name == name) found.push_back(body);
  return found;
}

void Scene::resumeFromPause(int32_t withCountdown) { calls.push_back("resumeFromPause " + std::to_string(withCountdown)); }

void Scene::resetUpButtontap(int32_t mode) { calls.push_back("resetUpButtontap " + std::to_string(mode)); }

void Scene::showMessage(const std::string& text) { calls.push_back("showMessage " + text); }

void Scene::setPaused(bool pause) {
  paused = pause;
  calls.push_back(std::string("setPaused ") + (pause ? "1" : "0"));
}

void Scene::onCameraMoved(const Point3D& point) { cameraPositions.push_back(point); }

void Scene::pauseButton(scene2d::CCObject* sender) {
  // A null sender is recorded as "0", as a key or the system press.
  calls.push_back(sender ? "pauseButton item" : "pauseButton 0");
  paused = !paused;
}

void Scene::showPauseLayer() { calls.push_back("showPauseLayer"); }

namespace {
std::string seconds(float delay) {
  char text[32];
  // %g drops trailing zeros: 0.5 is written "0.5" and 2 is written "2".
  std::snprintf(text, sizeof text, "%g", double(delay));
  return text;
}
}  // namespace

void Scene::scheduleRunEnd(float delay) { calls.push_back("scheduleRunEnd " + seconds(delay)); }

void Scene::scheduleVictory(float delay) { calls.push_back("scheduleVictory " + seconds(delay)); }
