// The running track of one run: its description (files, layers,
// buildings, runners, participants), the bodies that run it, and the
// world's part of every frame. The camera's moves reach the layers through
// setCameraPosition (the play layer updates occupancy and the buildings in
// view); step then moves the runners of the occupied buildings and steps
// every body, which meets the buildings it is inside.
//
// A track without a play layer or without a player's participant is run
// empty: the world says so once in the log, and the step and the trick
// refresh leave out what is missing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/game/stage/run_bodies.h"
#include "module/game/world/track/track_description.h"

namespace scene2d {
class CCNode;
}

class Building;
class CameraRunner;
class CoinRunner;
class Layer;
class ModelHuman;
class Runner;
class SpawnRunner;

class TrackWorld : public RunBodies {
 public:
  // Reads the track (its layers' nodes join `worldLayer`, when given) and
  // gathers every runner of every layer.
  TrackWorld(const std::string& path, scene2d::CCNode* worldLayer);
  ~TrackWorld();
  TrackWorld(const TrackWorld&) = delete;
  TrackWorld& operator=(const TrackWorld&) = delete;

  const std::vector<std::unique_ptr<ParticipantDescriptor>>& participants() const {
    return description_->participants();
  }
  void addBody(ModelHuman* body) { bodies_.push_back(body); }
  ModelHuman* playerBody() const override;
  // Every layer's activation reads this world's bodies from now on.
  void bindLayers();
  // Every layer follows the camera, in order.
  void setCameraPosition(float x, float y);
  // The world's part of a frame.
  void step();
  // Every layer back to the run start.
  void resetLayers();
  // The first layer of that Type; none otherwise.
  Layer* findLayerByType(int32_t type) const;
  // The camera at the first camera point, or at the origin without one.
  void placeCamera();
  // New lists, in runner order: the coins (items of a Type other than 0),
  // the spawn points, the camera points.
  std::vector<CoinRunner*> coinRunners() const;
  std::vector<SpawnRunner*> spawnRunners() const;
  std::vector<CameraRunner*> cameraRunners() const;
  // Bonus items (Type 0), taken or not.
  int32_t countBonuses() const;
  // Trick triggers.
  int32_t countTricks() const;
  // Whether a help trigger is on the track.
  bool hasHelpTriggers() const;
  // The best score of a run: each bonus's score truncated, and the sum
  // truncated after each trick's score.
  int32_t sumScore() const;
  // The player's moves again, then each trick still open withdrawn and its
  // icons refreshed.
  void refreshTricks();

  // A building in view, one frame (for the scene's tick).
  static void updateBuilding(Building& building);
  // The body meets what the building holds: contact runners, items,
  // unbroken primitives, and the other bodies' tasers.
  void interactInBuilding(ModelHuman* body, Building& building);

  int32_t coinTarget() const { return coinTarget_; }
  const std::vector<Layer*>& layers() const { return layers_; }
  // The layer drawn first, under all others: the lowest z, of equal z the
  // one added first; none for a track without layers.
  Layer* backLayer() const;
  // The play layer; none for a track without one.
  Layer* mainLayer() const { return mainLayer_; }
  // The scene empties it when it deletes the bodies on a restart.
  std::vector<ModelHuman*>& bodies() { return bodies_; }
  const std::vector<ModelHuman*>& bodies() const { return bodies_; }
  const std::vector<MusicEntry>& music() const { return description_->music(); }
  const std::vector<Runner*>& runners() const { return runners_; }
  const TrackDescription& description() const { return *description_; }

 private:
  void interactBody(ModelHuman* body);

  Layer* mainLayer_ = nullptr;
  std::vector<Layer*> layers_;
  std::vector<ModelHuman*> bodies_;
  std::unique_ptr<TrackDescription> description_;
  std::vector<Runner*> runners_;
  int32_t coinTarget_ = 0;
};
