// One scenery layer of a track: a chain of buildings joined Out point to
// In point, each placed with every runner of its objects, their pictures
// in the layer's node by kind. The camera moves and scales the node by
// the layer's parallax factor; each camera move gives the layer its view
// rectangle, lets the play layer (Type 3) update its buildings, and hides
// images gone off the screen to the left and shows those coming in from
// the right.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/framework/base/cc_rect.h"
#include "module/game/base/point3d.h"
#include "module/game/world/buildings/layer_placement.h"
#include "module/game/world/layers/runner_activation.h"

namespace scene2d {
class CCLayer;
class CCNode;
class CCSpriteBatchNode;
class CCTexture2D;
}  // namespace scene2d

class Building;
class ModelHuman;
class Runner;
class TechnicalLayer;
class VisualRunner;

// The layer Type of the play layer, whose buildings the world activates.
constexpr int32_t kPlayLayerType = 3;
// The layer Type of detail layers, left out on small devices.
constexpr int32_t kDetailLayerType = 2;

class Layer {
 public:
  // The node joins `worldLayer` (when given) at z `type`; then every
  // placement, in order, puts its building after the one before.
  Layer(std::string name, float factor, int32_t type, std::vector<std::unique_ptr<LayerPlacement>> placements,
        float deltaX, float deltaY, int32_t index, scene2d::CCNode* worldLayer);
  // The placements go, with their buildings; the node leaves its parent.
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // The camera moved to (cx, cy): the view rectangle, the activation (play
  // layer only), the images' visibility.
  void update(float cx, float cy);
  // The activation back to the run start; every culled image hidden.
  void reset();
  void bindBodies(const std::vector<ModelHuman*>* bodies) { activation_.bindBodies(bodies); }
  static bool isTileName(std::string_view className);

  float factor() const { return factor_; }
  float deltaX() const { return deltaX_; }
  float deltaY() const { return deltaY_; }
  int32_t type() const { return type_; }
  int32_t index() const { return index_; }
  RunnerActivation& activation() { return activation_; }
  const RunnerActivation& activation() const { return activation_; }
  const std::vector<std::unique_ptr<LayerPlacement>>& placements() const { return placements_; }
  const std::string& name() const { return name_; }
  const scene2d::CCRect& viewRect() const { return viewRect_; }
  scene2d::CCLayer* node() const { return node_; }
  float baseScale() const { return baseScale_; }
  // The debug overlays; none while the geometry debug is off.
  TechnicalLayer* overlay(size_t i) const { return overlays_[i]; }

 private:
  friend struct LayerTestAccess;
  void placeBuilding(LayerPlacement& placement, const Building* previous, int32_t i);
  void addBuilding(Building& building);
  // The offset of the runner's object in the building: its own offset and
  // those of every object it is nested in.
  static Point3D objectOffset(const Runner& runner);
  void placePrimitive(Runner& runner, const Point3D& offset);
  // The picture of a placed runner, by kind.
  void addVisual(Runner& runner);
  void addTrigger(Runner& runner);
  void addItem(Runner& runner);
  void addParticle(Runner& runner);
  void addAnimation(Runner& runner);
  void addNothing(Runner&) {}
  // The figures of a runner's invisible geometry, with the debug on.
  void addDebugFigures(Runner& runner);

  using AddPicture = void (Layer::*)(Runner&);
  static const AddPicture kAddPicture[];

  float factor_;
  float deltaX_;
  float deltaY_;
  int32_t type_;
  int32_t index_;
  RunnerActivation activation_;
  std::vector<std::unique_ptr<LayerPlacement>> placements_;
  std::string name_;
  scene2d::CCRect viewRect_;
  // Retained while the layer lives.
  scene2d::CCLayer* node_;
  std::map<scene2d::CCTexture2D*, scene2d::CCSpriteBatchNode*> batches_;
  std::vector<VisualRunner*> culledImages_;
  float baseScale_ = 1.0f;
  TechnicalLayer* overlays_[2] = {nullptr, nullptr};
};
