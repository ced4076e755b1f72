/*
 * Builds a level's runners from the child elements of one XML node. Each element's tag picks a
 * loader from kElementKinds; the loader builds the runner and files it in that kind's list. Every
 * runner built also loads its motion and joins allRunners_. Trigger elements wait until every
 * other element is built and are then made by the TriggerMaker. Only after that does each runner
 * get this set as its owner. The destructor frees each kind's list.
 */
#include "module/game/world/elements/element_set.h"

#include <cstring>

#include "module/game/base/build_config.h"
#include "module/game/base/device_model.h"
#include "module/game/base/text_utils.h"
#include "module/game/base/unset_value.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/body/animation/animation_vector_runner.h"
#include "module/game/body/model_primitive.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/world/elements/trigger_maker.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/runners/camera_runner.h"
#include "module/game/world/runners/particle_runner.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/runners/spawn_runner.h"
#include "module/game/world/runners/trapezoid_runner.h"
#include "module/game/world/runners/visual_runner.h"

namespace {

// The impulse a Model gets when it has no Impuls attribute.
constexpr double kDefaultImpulse = 30.0;

// The flags the loader gives every level animation: no loop, no hide on
// stop, the third flag off, then 1 and 1.
constexpr bool kAnimationLoop = false;
constexpr bool kAnimationHideOnStop = false;
constexpr bool kAnimationThirdFlag = false;
constexpr int32_t kAnimationUnused = 1;
constexpr int32_t kAnimationValue = 1;

// An attribute that is absent gives `absent`, which is 0 unless a caller passes another value.
float attributeFloat(const pugi::xml_node& element, const char* name, float absent = 0.0f) {
  return readFloat(element.attribute(name), absent);
}

std::string attributeText(const pugi::xml_node& element, const char* name) {
  return readText(element.attribute(name));
}

// Every level animation is built from its X, Y, Width and Height, its class name and its element,
// with the fixed flags above.
template <class Animation>
AnimationRunner* makeAnimation(const pugi::xml_node& element, const std::string& className) {
  return new Animation(attributeFloat(element, "X"), attributeFloat(element, "Y"), attributeFloat(element, "Width"),
                       attributeFloat(element, "Height"), className, element, kAnimationLoop, kAnimationHideOnStop,
                       kAnimationThirdFlag, kAnimationUnused, kAnimationValue);
}

// Animation Types: 0 plays in place, 1 also travels; others build none.
struct AnimationKind {
  int32_t type;
  AnimationRunner* (*make)(const pugi::xml_node& element, const std::string& className);
};

// Type 0 builds an AnimationRunner and type 1 an AnimationVectorRunner.
constexpr AnimationKind kAnimationKinds[] = {
    {0, &makeAnimation<AnimationRunner>},
    {1, &makeAnimation<AnimationVectorRunner>},
};

}  // namespace

// Pairs an element tag with the member function that loads it.
struct ElementSet::ElementKind {
  const char* tag;
  Runner* (ElementSet::*load)(const pugi::xml_node& element);
};

// Tags are matched exactly, case included. A tag found in neither this table nor "Trigger" builds
// nothing.
const ElementSet::ElementKind ElementSet::kElementKinds[] = {
    {"Image", &ElementSet::loadImage},         {"Platform", &ElementSet::loadPlatform},
    {"Trapezoid", &ElementSet::loadTrapezoid}, {"Item", &ElementSet::loadItem},
    {"Model", &ElementSet::loadModel},         {"Particle", &ElementSet::loadParticle},
    {"Animation", &ElementSet::loadAnimation}, {"Camera", &ElementSet::loadCamera},
    {"Spawn", &ElementSet::loadSpawn},
};

ElementSet::ElementSet(const pugi::xml_node& node, const std::string& name, LevelObject* owner,
                       const TriggerMaker& triggers)
    : name_(name), owner_(owner), triggerMaker_(triggers) {
  // Everything is loaded during construction, so the set is complete once the constructor returns.
  load(node);
}

namespace {

template <class T>
void deleteAll(std::vector<T*>& list) {
  // Deletes every runner and then empties the list, so nothing is left pointing at freed runners.
  for (T* runner : list) delete runner;
  list.clear();
}

}  // namespace

// allRunners_ holds the same pointers as these lists, so it is not freed separately.
ElementSet::~ElementSet() {
  deleteAll(trapezoids_);
  deleteAll(items_);
  deleteAll(platforms_);
  deleteAll(images_);
  deleteAll(ownedTriggers_);
  deleteAll(models_);
  deleteAll(particles_);
  deleteAll(animations_);
  deleteAll(spawns_);
  deleteAll(cameras_);
}

void ElementSet::load(const pugi::xml_node& node) {
  std::vector<pugi::xml_node> triggerElements;
  for (const pugi::xml_node& child : node.children()) {
    // Text, comments and other non-element children are skipped.
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "Trigger") == 0) {
      triggerElements.push_back(child);  // built after every other element
      continue;
    }
    for (const ElementKind& kind : kElementKinds) {
      if (std::strcmp(child.name(), kind.tag) != 0) continue;
      // A loader may return null, for example for a culled image or a filtered animation. Such an
      // element gets no motion and no place in allRunners_.
      if (Runner* runner = (this->*kind.load)(child)) {
        runner->loadMotion(child);
        allRunners_.push_back(runner);
      }
      // The first tag that matches ends the search, whether or not a runner was built.
      break;
    }
  }
  // make is given this set when every other element has already been loaded into it.
  loadTriggers(triggerElements);
  // Owners are set last, so triggers get theirs too.
  for (Runner* runner : allRunners_) runner->setOwner(this);
}

void ElementSet::loadTriggers(const std::vector<pugi::xml_node>& elements) {
  for (const pugi::xml_node& element : elements) {
    const TriggerMaker::Made made = triggerMaker_.make(element, this);
    // A trigger without a runner is skipped, so its trigger and trick are dropped as well.
    if (!made.runner) continue;  // a Type without a class changes nothing
    triggers_.push_back(made.trigger);
    ownedTriggers_.push_back(made.runner);
    // Only triggers the maker marks as tricks go into this list.
    if (made.trick) trickTriggers_.push_back(made.trick);
    made.runner->loadMotion(element);
    allRunners_.push_back(made.runner);
  }
}

Runner* ElementSet::loadImage(const pugi::xml_node& element) {
  const std::string className = attributeText(element, "ClassName");
  // On low graphics detail, images whose PNG is a preload texture are not built.
  if (isLowGraphicsDetail() && isPreloadTexture(className + ".png")) return nullptr;
  // A transformed picture is sized by its native size.
  const bool transformed = element.attribute("TrMatrix");
  auto* image = new VisualRunner(readInt(element.attribute("Type")), className,
                                 Point3D{attributeFloat(element, "X"), attributeFloat(element, "Y"), 0.0},
                                 attributeFloat(element, transformed ? "NativeX" : "Width", kUnsetFloat),
                                 attributeFloat(element, transformed ? "NativeY" : "Height", kUnsetFloat), element);
  // A missing Depth is read as readInt's default.
  image->setDepth(readInt(element.attribute("Depth")));
  images_.push_back(image);
  return image;
}

Runner* ElementSet::loadPlatform(const pugi::xml_node& element) {
  // The platform keeps no name.
  auto* platform = new PlatformRunner(attributeText(element, "Name"), attributeFloat(element, "X"),
                                      attributeFloat(element, "Y"), attributeFloat(element, "Width"),
                                      attributeFloat(element, "Height"));
  platforms_.push_back(platform);
  return platform;
}

Runner* ElementSet::loadTrapezoid(const pugi::xml_node& element) {
  auto* trapezoid = new TrapezoidRunner(attributeText(element, "Name"), readInt(element.attribute("Type")),
                                        attributeFloat(element, "X"), attributeFloat(element, "Y"),
                                        attributeFloat(element, "Width"), attributeFloat(element, "Height"),
                                        attributeFloat(element, "Height1"));
  trapezoids_.push_back(trapezoid);
  return trapezoid;
}

Runner* ElementSet::loadItem(const pugi::xml_node& element) {
  // Type 0 builds a plain item, and any other type builds a coin. The sprite is built as soon as
  // the item exists.
  ItemRunner* item = readInt(element.attribute("Type")) == 0 ? new ItemRunner(element) : new CoinRunner(element);
  item->buildSprite();
  items_.push_back(item);
  return item;
}

Runner* ElementSet::loadModel(const pugi::xml_node& element) {
  std::vector<std::string> sounds;
  // Sounds holds names separated by "|".
  splitString(attributeText(element, "Sounds"), "|", sounds);
  const std::string className = attributeText(element, "ClassName");
  const Point3D point{attributeFloat(element, "X"), attributeFloat(element, "Y"), 0.0};
  // The attribute is spelled Impuls. A missing one gives 30.
  const double impulse = readDouble(element.attribute("Impuls"), kDefaultImpulse);
  // Every model is built with black as its colour.
  const scene2d::ccColor3B colour{0, 0, 0};
  // Type 0 builds a ModelPrimitive, and any other type builds a ModelPrimitiveAN.
  ModelPrimitive* model = readInt(element.attribute("Type")) == 0
                              ? new ModelPrimitive(className, colour, point, impulse, sounds)
                              : new ModelPrimitiveAN(className, colour, point, impulse, sounds);
  models_.push_back(model);
  return model;
}

Runner* ElementSet::loadParticle(const pugi::xml_node& element) {
  // Width and Height default to kUnsetFloat; Type and Frame are read as integers.
  auto* particle = new ParticleRunner(attributeFloat(element, "X"), attributeFloat(element, "Y"),
                                      attributeFloat(element, "Width", kUnsetFloat),
                                      attributeFloat(element, "Height", kUnsetFloat),
                                      attributeText(element, "ClassName"), readInt(element.attribute("Type")),
                                      readInt(element.attribute("Frame")));
  particles_.push_back(particle);
  return particle;
}

Runner* ElementSet::loadAnimation(const pugi::xml_node& element) {
  const std::string className = attributeText(element, "ClassName");
  const int32_t type = readInt(element.attribute("Type"));
  // p_paper1 is not built on low-end devices, and p_dust2 is not built when its type is 0.
  if (className == "p_paper1" && isLowEndDevice()) return nullptr;
  if (className == "p_dust2" && type == 0) return nullptr;
  // The first kind with this type builds the animation.
  for (const AnimationKind& kind : kAnimationKinds) {
    if (kind.type != type) continue;
    AnimationRunner* animation = kind.make(element, className);
    animations_.push_back(animation);
    return animation;
  }
  // A type with no entry in kAnimationKinds builds nothing.
  return nullptr;
}

Runner* ElementSet::loadCamera(const pugi::xml_node& element) {
  // The camera reads its settings from the element.
  auto* camera = new CameraRunner(element);
  cameras_.push_back(camera);
  return camera;
}

Runner* ElementSet::loadSpawn(const pugi::xml_node& element) {
  // The spawn point reads its settings from the element.
  auto* spawn = new SpawnRunner(element);
  spawns_.push_back(spawn);
  return spawn;
}
