/*
 * Builds one run's world from a TrackDescription and drives the world's share of each frame. The
 * constructor fills the mirror table, reads the track, takes non-owning pointers to the
 * description's layers, and flattens every layer's runners into runners_ in layer order.
 * setCameraPosition moves each layer along, and the play layer's activation decides which
 * buildings are occupied. step then moves the runners of those buildings and steps each body, and
 * each body meets the buildings that contain it. The count, list and score queries each scan
 * runners_ and pick runners by kind, and for items and triggers also by type.
 */
#include "module/game/world/track/track_world.h"

#include "module/framework/base/cc_log.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/model_primitive.h"
#include "module/game/base/rounding.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/world/buildings/building.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/runners/camera_runner.h"
#include "module/game/world/runners/mirror_table.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/triggers/trigger_runner_trick.h"

namespace {

// The runners of one kind, in runner order, as their class.
template <typename T>
std::vector<T*> runnersOfKind(const std::vector<Runner*>& runners, int16_t kind) {
  std::vector<T*> found;
  for (Runner* runner : runners)
    if (runner->getKind() == kind) found.push_back(static_cast<T*>(runner));
  return found;
}

// An item of type 0 counts as a bonus. Items of any other type are the coins that coinRunners
// collects.
ItemRunner* asBonus(Runner* runner) {
  if (runner->getKind() != kRunnerItem) return nullptr;
  auto* item = static_cast<ItemRunner*>(runner);
  return item->type() == 0 ? item : nullptr;
}

// Null unless the runner is a trigger and its type matches exactly.
TriggerRunner* asTrigger(Runner* runner, int32_t type) {
  if (runner->getKind() != kRunnerTrigger) return nullptr;
  auto* trigger = static_cast<TriggerRunner*>(runner);
  return trigger->getType() == type ? trigger : nullptr;
}

TriggerRunnerTrick* asTrick(Runner* runner) {
  // The cast holds because asTrigger returns a non-null pointer only for runners whose trigger
  // type is kTriggerTrick.
  return static_cast<TriggerRunnerTrick*>(asTrigger(runner, kTriggerTrick));
}

}  // namespace

TrackWorld::TrackWorld(const std::string& path, scene2d::CCNode* worldLayer) {
  // Filled before the description is read, and the world test checks the table is no longer empty
  // once a world is built.
  buildMirrorTable();
  description_ = std::make_unique<TrackDescription>(path, worldLayer);
  // These pointers borrow the description's layers and stay valid only while description_ lives.
  for (const std::unique_ptr<Layer>& layer : description_->layers()) layers_.push_back(layer.get());
  // The first layer of play type, or null, in which case step and interactBody do nothing with
  // buildings.
  mainLayer_ = findLayerByType(kPlayLayerType);
  coinTarget_ = description_->coins();
  // Layer order first, then each layer's activation order, which the world test compares directly.
  for (const Layer* layer : layers_)
    runners_.insert(runners_.end(), layer->activation().runners().begin(), layer->activation().runners().end());

  bool hasPlayer = false;
  for (const auto& participant : participants()) hasPlayer = hasPlayer || participant->isPlayer();
  // Both checks log once per construction and do not stop it. A track that fails to read logs the
  // missing play layer.
  if (!mainLayer_) scene2d::ccLog("TrackWorld: %s has no play layer (Type 3); it runs empty", path.c_str());
  if (!hasPlayer) scene2d::ccLog("TrackWorld: %s has no player participant", path.c_str());
}

TrackWorld::~TrackWorld() = default;

ModelHuman* TrackWorld::playerBody() const {
  for (ModelHuman* body : bodies_)
    if (body->isPlayer()) return body;
  return nullptr;
}

void TrackWorld::bindLayers() {
  for (Layer* layer : layers_) layer->bindBodies(&bodies_);
}

void TrackWorld::setCameraPosition(float x, float y) {
  for (Layer* layer : layers_) layer->update(x, y);
}

void TrackWorld::resetLayers() {
  for (Layer* layer : layers_) layer->reset();
}

Layer* TrackWorld::findLayerByType(int32_t type) const {
  for (Layer* layer : layers_)
    if (layer->type() == type) return layer;
  return nullptr;
}

void TrackWorld::step() {
  if (mainLayer_) {
    // Only the occupied buildings of the play layer move their runners. A runner that is not
    // moving but has leftover velocity has it cleared instead of being updated.
    for (Building* building : mainLayer_->activation().occupied())
      for (Runner* runner : building->allRunners()) {
        if (runner->isMoving())
          runner->update();
        else if (runner->hasLeftoverVelocity())
          runner->clearVelocity();
      }
  }
  // By index: a body's frame may not add bodies, but it must not matter.
  for (size_t i = 0; i < bodies_.size(); ++i) {
    ModelHuman* body = bodies_[i];
    // The move controller's frame shift is applied before the body's own update and skin drawing.
    if (MoveController* controller = body->moveController()) controller->applyFrameShift();
    body->update();
    body->drawSkin();
    interactBody(body);
  }
}

void TrackWorld::interactBody(ModelHuman* body) {
  // With no play layer a body touches nothing.
  if (!mainLayer_) return;
  const std::vector<Building*>& occupied = mainLayer_->activation().occupied();
  for (size_t i = 0; i < occupied.size(); ++i)
    if (occupied[i]->contains(body)) interactInBuilding(body, *occupied[i]);
}

void TrackWorld::interactInBuilding(ModelHuman* body, Building& building) {
  ModelInteraction* interaction = body->interaction();
  for (QuadRunner* runner : building.contactRunners()) interaction->touchRunner(*runner);
  for (ItemRunner* item : building.items()) item->touchTest(body);
  for (ModelPrimitive* primitive : building.models())
    if (!primitive->isBroken()) interaction->touchPrimitive(primitive);
  // Every other body is checked, whichever building it is in.
  for (ModelHuman* other : bodies_)
    if (other != body) body->checkTaser(other);
}

void TrackWorld::updateBuilding(Building& building) { building.update(); }

void TrackWorld::placeCamera() {
  GameCamera* camera = GameCamera::current();
  if (!camera) return;
  const std::vector<CameraRunner*> cameras = cameraRunners();
  // The first camera runner in runner order. Point3D{} is the origin, used when there are none.
  camera->setPosition(cameras.empty() ? Point3D{} : cameras.front()->spawnPoint());
}

Layer* TrackWorld::backLayer() const {
  // The strict < keeps the earlier layer when Types are equal. For Types 3, 1, 1 it returns the
  // second layer.
  Layer* back = nullptr;
  for (Layer* layer : layers_)
    if (!back || layer->type() < back->type()) back = layer;
  return back;
}

std::vector<CoinRunner*> TrackWorld::coinRunners() const {
  std::vector<CoinRunner*> coins;
  // Items whose type is not 0, cast to CoinRunner.
  for (Runner* runner : runners_)
    if (runner->getKind() == kRunnerItem && static_cast<ItemRunner*>(runner)->type() != 0)
      coins.push_back(static_cast<CoinRunner*>(runner));
  return coins;
}

std::vector<SpawnRunner*> TrackWorld::spawnRunners() const {
  return runnersOfKind<SpawnRunner>(runners_, kRunnerSpawn);
}

std::vector<CameraRunner*> TrackWorld::cameraRunners() const {
  return runnersOfKind<CameraRunner>(runners_, kRunnerCamera);
}

int32_t TrackWorld::countBonuses() const {
  int32_t count = 0;
  // The bool adds 1 for each runner that asBonus accepts.
  for (Runner* runner : runners_) count += asBonus(runner) != nullptr;
  return count;
}

int32_t TrackWorld::countTricks() const {
  int32_t count = 0;
  for (Runner* runner : runners_) count += asTrick(runner) != nullptr;
  return count;
}

bool TrackWorld::hasHelpTriggers() const {
  for (Runner* runner : runners_)
    if (asTrigger(runner, kTriggerHelp)) return true;
  return false;
}

// Example from the world test: bonuses of 10.9 and 5 give 10 + 5, a trick of 100 adds 100, a trick
// with no Score adds 0, and a type 1 coin of 50 is not a bonus, so the total is 115.
int32_t TrackWorld::sumScore() const {
  int32_t total = 0;
  for (Runner* runner : runners_) {
    // Scores come from the track's files: the total stops at the 32-bit
    // limits instead of wrapping, and a score that is no number counts 0.
    if (const ItemRunner* bonus = asBonus(runner)) total = saturatedAdd(total, truncateToInt32(bonus->score()));
    if (const TriggerRunnerTrick* trick = asTrick(runner)) total = truncateToInt32(total + trick->score());
  }
  return total;
}

void TrackWorld::refreshTricks() {
  // The player's moves are collected first when there is a player body. Tricks are refreshed
  // either way.
  if (ModelHuman* player = playerBody()) player->participant()->collectMoves();
  for (Runner* runner : runners_)
    if (TriggerRunnerTrick* trick = asTrick(runner); trick && trick->isOpen()) {
      trick->withdraw();
      trick->refreshIcons();
    }
}
