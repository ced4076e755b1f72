// The runners one Elements list of a level object builds: every element a
// runner of its kind, kept in a typed list per kind for the code that
// needs one kind at a time (contacts, triggers, items, spawns) and in one
// list of all (placement, motion, trigger effects), where the triggers
// come after every other runner. The set owns its runners; its triggers
// come from the maker it is given.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

class AnimationRunner;
class CameraRunner;
class ItemRunner;
class LevelObject;
class ModelPrimitive;
class ParticleRunner;
class PlatformRunner;
class Runner;
class SpawnRunner;
class TrapezoidRunner;
class TriggerMaker;
class TriggerRunner;
class TriggerRunnerTrick;
class VisualRunner;

class ElementSet {
 public:
  // Reads the element list `node` of the object `owner` named `name`, its
  // triggers made by `triggers`.
  ElementSet(const pugi::xml_node& node, const std::string& name, LevelObject* owner, const TriggerMaker& triggers);
  // Deletes its runners: trapezoids, items, platforms, images, triggers,
  // models, particles, animations, spawns, cameras.
  ~ElementSet();
  ElementSet(const ElementSet&) = delete;
  ElementSet& operator=(const ElementSet&) = delete;

  // The children in document order, each the runner of its tag (other tags
  // ignored), its motion read; the Trigger elements last; then every
  // runner learns its set.
  void load(const pugi::xml_node& node);

  const std::string& name() const { return name_; }
  LevelObject* owner() const { return owner_; }
  const std::vector<VisualRunner*>& images() const { return images_; }
  const std::vector<PlatformRunner*>& platforms() const { return platforms_; }
  const std::vector<TriggerRunner*>& triggers() const { return triggers_; }
  const std::vector<TriggerRunnerTrick*>& trickTriggers() const { return trickTriggers_; }
  const std::vector<ModelPrimitive*>& models() const { return models_; }
  const std::vector<AnimationRunner*>& animations() const { return animations_; }
  const std::vector<ParticleRunner*>& particles() const { return particles_; }
  const std::vector<TrapezoidRunner*>& trapezoids() const { return trapezoids_; }
  const std::vector<ItemRunner*>& items() const { return items_; }
  const std::vector<SpawnRunner*>& spawns() const { return spawns_; }
  const std::vector<CameraRunner*>& cameras() const { return cameras_; }
  // Every runner above once (a model as its runner part).
  const std::vector<Runner*>& allRunners() const { return allRunners_; }

 private:
  struct ElementKind;
  static const ElementKind kElementKinds[];

  Runner* loadImage(const pugi::xml_node& element);
  Runner* loadPlatform(const pugi::xml_node& element);
  Runner* loadTrapezoid(const pugi::xml_node& element);
  Runner* loadItem(const pugi::xml_node& element);
  Runner* loadModel(const pugi::xml_node& element);
  Runner* loadParticle(const pugi::xml_node& element);
  Runner* loadAnimation(const pugi::xml_node& element);
  Runner* loadCamera(const pugi::xml_node& element);
  Runner* loadSpawn(const pugi::xml_node& element);
  // The runners of the Trigger elements, in order, by their Type.
  void loadTriggers(const std::vector<pugi::xml_node>& elements);

  std::string name_;
  LevelObject* owner_;
  const TriggerMaker& triggerMaker_;
  std::vector<VisualRunner*> images_;
  std::vector<PlatformRunner*> platforms_;
  std::vector<TriggerRunner*> triggers_;
  std::vector<Runner*> ownedTriggers_;  // triggers_ as runners, to delete
  std::vector<TriggerRunnerTrick*> trickTriggers_;
  std::vector<ModelPrimitive*> models_;
  std::vector<AnimationRunner*> animations_;
  std::vector<ParticleRunner*> particles_;
  std::vector<TrapezoidRunner*> trapezoids_;
  std::vector<ItemRunner*> items_;
  std::vector<SpawnRunner*> spawns_;
  std::vector<CameraRunner*> cameras_;
  std::vector<Runner*> allRunners_;
};
