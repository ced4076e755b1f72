// The runners one element list of a level object builds, in typed lists
// and in one list of all. Stand-in until the element sets are built: the
// lists are filled by hand, and the set owns nothing.
#pragma once

#include <string>
#include <vector>

class AnimationRunner;
class LevelObject;
class ModelPrimitive;
class ParticleRunner;
class Runner;
class SpawnRunner;
class TriggerRunner;
class VisualRunner;

class ElementSet {
 public:
  const std::string& name() const { return setName; }
  LevelObject* owner() const { return ownerObject; }

  const std::vector<VisualRunner*>& images() const { return imageList; }
  const std::vector<TriggerRunner*>& triggers() const { return triggerList; }
  const std::vector<ModelPrimitive*>& models() const { return modelList; }
  const std::vector<AnimationRunner*>& animations() const { return animationList; }
  const std::vector<ParticleRunner*>& particles() const { return particleList; }
  const std::vector<SpawnRunner*>& spawns() const { return spawnList; }
  const std::vector<Runner*>& allRunners() const { return allRunnerList; }

  // ---- stand-in only ----
  std::string setName;
  LevelObject* ownerObject = nullptr;
  std::vector<VisualRunner*> imageList;
  std::vector<TriggerRunner*> triggerList;
  std::vector<ModelPrimitive*> modelList;
  std::vector<AnimationRunner*> animationList;
  std::vector<ParticleRunner*> particleList;
  std::vector<SpawnRunner*> spawnList;
  std::vector<Runner*> allRunnerList;
};
