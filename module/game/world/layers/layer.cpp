/*
 * Builds one scenery layer from its placements and keeps its pictures current as the camera moves.
 * The constructor chains each building after the one placed before it, puts every runner of its
 * objects at the sum of object, building and layer offsets, and hands the runner's picture to the
 * layer's node through kAddPicture, indexed by runner kind. Images that can leave the screen are
 * collected in culledImages_; update recomputes the view rectangle, lets the activation of the
 * play layer run, and hides or shows those images against bounds taken from the node's position
 * and scale. reset puts the activation back and hides those images again.
 */
#include "module/game/world/layers/layer.h"

#include <algorithm>
#include <array>
#include <limits>

#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/body/model_primitive.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/world/buildings/building.h"
#include "module/game/world/debug/figure_circle.h"
#include "module/game/world/debug/figure_quad.h"
#include "module/game/world/debug/figure_trapezoid.h"
#include "module/game/world/debug/geometry_debug.h"
#include "module/game/world/debug/technical_layer.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/elements/level_object.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/runners/particle_runner.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/runners/visual_runner.h"
#include "module/game/world/triggers/trigger_runner_trick.h"

namespace {

// Class names whose pictures go into per-texture batches; the match is exact and case sensitive,
// as std::find compares whole strings.
constexpr std::array<std::string_view, 11> kTileNames = {
    "v_black",         "v_gray",     "v_bg",       "lab_bg",        "v_CornerDown_L_01", "v_CornerUp_L_01",
    "v_ladder_L",      "v_LongCornerUp_L_01",     "v_Wall_L_01", "v_Floor_01", "v_LongFloor_01"};

// Z orders in the layer's node.
constexpr int32_t kZFarImage = 0;  // an image of Depth 1
constexpr int32_t kZImage = 1;
// "v_bg" tiles sit with far images at 0, behind the other tiles at 100; items at 20 lie between
// plain images and tiles, and a trick's lock at 198 just below its icon.
constexpr int32_t kZBackTiles = 0;  // the batch of "v_bg"
constexpr int32_t kZTiles = 100;
constexpr int32_t kZItem = 20;
constexpr int32_t kZTrickIcon = 199;
constexpr int32_t kZTrickLock = 198;
constexpr int32_t kZParticle = 300;
constexpr int32_t kZAnimation = 30000;
constexpr int32_t kZSecondOverlay = 999;

// The initial capacity given to each tile batch when it is first made.
constexpr uint32_t kBatchCapacity = 29;

// How far the culling bounds reach past the screen per unit of the world
// layer's scale above 1, to the left and to the right.
constexpr float kCullLeftReach = 253.33f;
// At baseScale 2 the left bound moves 253.33 right of the node's left edge and the right bound
// comes 373.33 in from the window's width: 1024 - 373.33 = 650.67 with the node at 0.
constexpr float kCullRightReach = 373.33f;

// The view rectangle spans this much to the left of and above the camera
// point, in the node's units at scale 1.
constexpr float kViewWidth = 760.0f;
// Both are divided by the node's scale: at scale 2 a camera at (500, 100) sees (120, -155, 380,
// 255).
constexpr float kViewHeight = 510.0f;

constexpr float kDebugPointRadius = 20.0f;

// Level y grows downward while the node's grows upward, so every picture's y is flipped through
// this height.
float windowHeight() { return scene2d::CCDirector::shared()->getWinSize().height; }

// The sprite's right edge as drawn, in the layer node's units: its picture
// through its own transform. A picture of another size than its element
// is scaled to it (or mapped through the element's matrix), so the
// element's width times the sprite's scale is no edge of anything: a 2048
// pixel sky in a 1024 unit tile was hidden while half of it was on screen.
float drawnRightEdge(scene2d::CCNode* sprite) {
  const scene2d::CCSize& size = sprite->getContentSize();
  const scene2d::CCAffineTransform t = sprite->localToParentTransform();
  // Each of the four content corners goes through the sprite's transform and the largest x wins,
  // which covers a scale, a flip or a rotation alike; starting at minus infinity lets the first
  // corner set it.
  float right = -std::numeric_limits<float>::infinity();
  for (const float x : {0.0f, size.width})
    for (const float y : {0.0f, size.height}) right = std::max(right, ccPointApplyAffine(scene2d::CCPoint(x, y), t).x);
  return right;
}

}  // namespace

// Indexed by the runner's kind; addBuilding checks the index, so a kind outside 0 to 9 gets no
// picture, and kinds drawn elsewhere or not at all map to addNothing.
const Layer::AddPicture Layer::kAddPicture[] = {
    &Layer::addNothing,   // 0 platform
    &Layer::addVisual,    // 1 image
    &Layer::addNothing,   // 2 trapezoid
    &Layer::addTrigger,   // 3 trigger
    &Layer::addItem,      // 4 item or coin
    &Layer::addNothing,   // 5 model primitive (placed on its own)
    &Layer::addParticle,  // 6 particle
    &Layer::addAnimation, // 7 animation
    &Layer::addNothing,   // 8 spawn point
    &Layer::addNothing,   // 9 camera point
};

Layer::Layer(std::string name, float factor, int32_t type, std::vector<std::unique_ptr<LayerPlacement>> placements,
             float deltaX, float deltaY, int32_t index, scene2d::CCNode* worldLayer)
    : factor_(factor),
      deltaX_(deltaX),
      deltaY_(deltaY),
      type_(type),
      index_(index),
      placements_(std::move(placements)),
      name_(std::move(name)),
      node_(scene2d::CCLayer::create()) {
  // This retain, matched by the release in the destructor, keeps the node alive whether or not it
  // has a parent.
  node_->retain();
  if (worldLayer) {
    worldLayer->addChildZ(node_, type_);
    // baseScale_ is set only here, so a later change of the world layer's scale reaches the
    // culling bounds only through a new layer; without a world layer it stays 1.
    baseScale_ = worldLayer->getScale();
  }
  // Anchored at its left edge and vertical middle.
  node_->setAnchorPoint(scene2d::CCPoint(0.0f, 0.5f));
  node_->setPosition(scene2d::CCPoint(0.0f, 0.0f));
  // Overlays exist only if the geometry debug is on when the layer is built, and they stay after
  // it is switched off; both start hidden, the second above the pictures at 999.
  if (GeometryDebug::isOn()) {
    overlays_[0] = TechnicalLayer::create(node_);
    overlays_[1] = TechnicalLayer::create(node_);
    overlays_[1]->setZOrder(kZSecondOverlay);
    for (TechnicalLayer* overlay : overlays_) overlay->setVisible(false);
  }
  // lastBuilding is the one registered by the previous placeBuilding call, so the buildings chain
  // in placement order; the first has none before it and starts at the origin.
  for (size_t i = 0; i < placements_.size(); ++i)
    placeBuilding(*placements_[i], activation_.lastBuilding(), int32_t(i));
}

Layer::~Layer() {
  // The placements, and with them their buildings and runners, go before the node leaves its
  // parent and is released.
  placements_.clear();
  node_->removeFromParentCleanup(true);
  node_->release();
}

bool Layer::isTileName(std::string_view className) {
  return std::find(kTileNames.begin(), kTileNames.end(), className) != kTileNames.end();
}

void Layer::placeBuilding(LayerPlacement& placement, const Building* previous, int32_t i) {
  Building& building = *placement.building();
  building.addObjectsOf(placement.element());
  // A placement's own In or Out point replaces the building's before the position below reads it.
  if (placement.inPoint()) building.setInPoint(*placement.inPoint());
  if (placement.outPoint()) building.setOutPoint(*placement.outPoint());

  Point3D position;
  // Start at the previous building's position plus its Out point, then add the placement's delta
  // and take away this building's In point: (0, 0) + (300, -50) + (10, 3) - (20, 5) = (290, -52).
  if (previous) position.setXY(previous->position().x + previous->outPoint().x,
                               previous->position().y + previous->outPoint().y);
  const Point3D delta = placement.delta();
  position.setXY(position.x + delta.x - building.inPoint().x, position.y + delta.y - building.inPoint().y);
  building.setPosition(position);
  building.setLayerIndex(i);

  // Runners are collected only after the placement's objects are added; registering makes this
  // building the next call's previous, and addBuilding comes last because each runner's offset
  // includes the position set above.
  building.collectRunners();
  // A placement without a box leaves the building with no area.
  building.setArea(placement.box() ? &*placement.box() : nullptr);
  activation_.registerBuilding(&building);
  addBuilding(building);
}

// Walks from the object that owns the runner's element set up through each parent, summing every
// offset found; a runner without an owner gets (0, 0). A runner in Post (5, -5) nested in Block
// (7, 8) gets (12, 3).
Point3D Layer::objectOffset(const Runner& runner) {
  Point3D offset;
  const LevelObject* object = runner.owner() ? runner.owner()->owner() : nullptr;
  for (; object; object = object->parent())
    if (const Point3D* own = object->offset()) offset.setXY(offset.x + own->x, offset.y + own->y);
  return offset;
}

void Layer::addBuilding(Building& building) {
  for (Runner* runner : building.allRunners()) {
    Point3D offset = objectOffset(*runner);
    // The building's position and the layer's delta come last: a spawn at (1, 2) with object
    // offset (12, 3), in a building at the origin of a layer with delta (1000, 2), lands at (1013,
    // 7).
    offset.setXY(offset.x + building.position().x + deltaX_, offset.y + building.position().y + deltaY_);
    // Model primitives go through placePrimitive and get neither a picture from the table nor
    // debug figures.
    if (runner->getKind() == kRunnerModel) {
      placePrimitive(*runner, offset);
    } else {
      runner->placeAt(offset);
      const int16_t kind = runner->getKind();
      // The kind is signed, so both ends are checked before indexing the table.
      if (kind >= 0 && size_t(kind) < std::size(kAddPicture)) (this->*kAddPicture[kind])(*runner);
      if (overlays_[0]) addDebugFigures(*runner);
    }
    // Every runner, primitives included, saves its start state against the building's position,
    // not its own offset.
    runner->saveStartState(building.position());
  }
}

void Layer::placePrimitive(Runner& runner, const Point3D& offset) {
  auto& primitive = dynamic_cast<ModelPrimitive&>(runner);
  // The primitive is initialised on the node and given its controller when animated, and only then
  // positioned and drawn.
  primitive.init(node_);
  if (auto* animated = dynamic_cast<ModelPrimitiveAN*>(&primitive)) animated->createController();
  primitive.setPosition(offset);
  primitive.drawSkin();
}

void Layer::addVisual(Runner& runner) {
  auto& image = static_cast<VisualRunner&>(runner);
  image.buildSprite();
  scene2d::CCSprite* sprite = image.sprite();
  // An image whose sprite could not be built is left out entirely, culling included.
  if (!sprite) return;
  if (isTileName(image.imageName())) {
    // One batch per texture: tile sheets that share a picture share a batch, made on first use and
    // kept as a child of the node; its z is fixed by the first tile that makes it, 0 for "v_bg"
    // and 100 otherwise.
    scene2d::CCSpriteBatchNode*& batch = batches_[sprite->getTexture()];
    if (!batch) {
      batch = new scene2d::CCSpriteBatchNode;
      batch->initWithTexture(sprite->getTexture(), kBatchCapacity);
      batch->autorelease();
      node_->addChildZ(batch, image.imageName() == "v_bg" ? kZBackTiles : kZTiles);
    }
    batch->addChild(sprite);
  } else {
    // Other images go straight onto the node, Depth 1 behind at z 0 and the rest at 1.
    node_->addChildZ(sprite, image.depth() == 1 ? kZFarImage : kZImage);
  }
  // Only Type 2 images show at once and are never culled; every other starts hidden until update
  // finds it on screen.
  sprite->setVisible(image.type() == 2);
  if (image.type() != 2) culledImages_.push_back(&image);
  // An image at (5, 6) on a 768 high window sits at (5, 762).
  sprite->setPosition(scene2d::CCPoint(float(image.position().x), windowHeight() - float(image.position().y)));
}

void Layer::addTrigger(Runner& runner) {
  auto& trigger = static_cast<TriggerRunner&>(runner);
  // Only trick triggers have icons to place.
  if (trigger.getType() != kTriggerTrick) return;
  auto& trick = static_cast<TriggerRunnerTrick&>(trigger);
  const scene2d::CCRect& area = trick.bounds();
  // The middle of the area with y flipped: (100, 200, 40, 60) gives (120, 768 - 230).
  const float x = area.origin.x + area.size.width * 0.5f;
  const float y = windowHeight() - area.origin.y - area.size.height * 0.5f;
  if (scene2d::CCSprite* icon = trick.icon()) {
    icon->setPosition(scene2d::CCPoint(x, y));
    node_->addChildZ(icon, kZTrickIcon);
  }
  if (scene2d::CCSprite* lock = trick.lockIcon()) {
    // The lock sits kLockIconDrop below the icon, scaled down, one z below it.
    lock->setPosition(scene2d::CCPoint(x, y - TriggerRunnerTrick::kLockIconDrop));
    lock->setScale(TriggerRunnerTrick::kLockIconScale);
    node_->addChildZ(lock, kZTrickLock);
  }
}

void Layer::addItem(Runner& runner) {
  auto& item = static_cast<ItemRunner&>(runner);
  // A missing sprite is skipped, but the digits are still added.
  if (item.sprite()) node_->addChildZ(item.sprite(), kZItem);
  for (scene2d::CCSprite* digit : item.digitSprites()) node_->addChildZ(digit, kZItem);
}

void Layer::addParticle(Runner& runner) {
  if (scene2d::CCSprite* sprite = static_cast<ParticleRunner&>(runner).getSprite())
    node_->addChildZ(sprite, kZParticle);
}

void Layer::addAnimation(Runner& runner) {
  scene2d::CCSprite* sprite = static_cast<AnimationRunner&>(runner).getSprite();
  if (!sprite) return;
  node_->addChildZ(sprite, kZAnimation);
  // Anchored at its top-left corner.
  sprite->setAnchorPoint(scene2d::CCPoint(0.0f, 1.0f));
}

// Surfaces on the first overlay, trigger areas and points on the second.
void Layer::addDebugFigures(Runner& runner) {
  // Platforms get a green outline and triggers a filled yellow quad; each quad keeps a pointer to
  // the runner's bounds, not a copy. Spawn and camera points become circles of radius 20 at
  // flipped y, the camera's blue.
  switch (runner.getKind()) {
    case kRunnerPlatform: {
      auto* quad = new Figure_quad;
      quad->setFilled(false);
      quad->setRect(&static_cast<QuadRunner&>(runner).bounds());
      quad->setOutlineColor(0.0f, 1.0f, 0.0f, 1.0f);
      overlays_[0]->addFigure(quad);
      break;
    }
    case kRunnerTrapezoid:
      overlays_[0]->addFigure(new Figure_trapezoid(&static_cast<QuadRunner&>(runner).corners()));
      break;
    case kRunnerTrigger: {
      auto* quad = new Figure_quad;
      quad->setFilled(true);
      quad->setRect(&static_cast<QuadRunner&>(runner).bounds());
      quad->setColor(1.0f, 1.0f, 0.0f, 0.25f);
      quad->setOutlineColor(1.0f, 1.0f, 0.0f, 1.0f);
      overlays_[1]->addFigure(quad);
      break;
    }
    case kRunnerSpawn:
    case kRunnerCamera: {
      const Point3D& at = static_cast<SpawnRunner&>(runner).position();
      auto* circle = new Figure_circle(scene2d::CCPoint(float(at.x), windowHeight() - float(at.y)), kDebugPointRadius);
      if (runner.getKind() == kRunnerCamera) circle->setColor(0.0f, 0.5f, 1.0f, 1.0f);
      overlays_[1]->addFigure(circle);
      break;
    }
    default:
      break;
  }
}

void Layer::update(float cx, float cy) {
  const float s = node_->getScale();
  // Uses the node's own scale, so a node scaled up sees a smaller part of the level.
  viewRect_ = scene2d::CCRect(cx - kViewWidth / s, cy - kViewHeight / s, kViewWidth / s, kViewHeight / s);
  // Only the play layer's activation is given the view rectangle.
  if (type_ == kPlayLayerType) activation_.update(viewRect_);

  // nx is how far the node is shifted left, so the left bound starts at the node's left edge on
  // screen and is widened by baseScale.
  const float nx = -node_->getPosition().x;
  const float w = scene2d::CCDirector::shared()->getWinSize().width;
  const float left = nx + (baseScale_ - 1.0f) * kCullLeftReach;
  const float right = w + nx - (baseScale_ - 1.0f) * kCullRightReach;
  for (VisualRunner* image : culledImages_) {
    scene2d::CCSprite* sprite = image->sprite();
    const float x = sprite->getPosition().x;
    // Both tests compare scaled values: the drawn right edge and x each times the node's scale.
    const bool offLeft = left > drawnRightEdge(sprite) * s;
    const bool shortOfRight = x * s < right;
    // A visible image hides only when off the left, so one past the right bound stays shown; a
    // hidden one shows only when short of the right and not off the left. With baseScale 1 and the
    // node at x -500, left is 500 and right 1524, so a hidden image at x 1200 shows.
    if (sprite->isVisible()) {
      if (offLeft) sprite->setVisible(false);
    } else if (shortOfRight && !offLeft) {
      sprite->setVisible(true);
    }
  }
}

void Layer::reset() {
  activation_.reset();
  // Type 2 images are not in the list and keep their visibility; update shows the others again
  // once they are in range.
  for (VisualRunner* image : culledImages_) image->sprite()->setVisible(false);
}
