// The game's settings singleton: the global event registry, the chosen
// track, the time factor and the bodies of the running track.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/base/event_dispatcher.h"

class ModelHuman;
class RunBodies;

// Ids of the global registry. The help and trick triggers post on their
// own registries; the settings relay those posts here, where the gameplay
// scene listens.
enum GlobalEvent : int32_t {
  kEventHelpShown = 0,
  kEventHelpClosed = 1,
  kEventTrickShown = 5,
  kEventTrickHidden = 6,
};

class GameSettings : public EventDispatcher {
 public:
  // Made on first use, never destroyed.
  static GameSettings* instance();

  std::string getTrackName() const { return trackName_; }
  void setTrackName(const std::string& name) { trackName_ = name; }
  // The track's file: its name followed by ".xml".
  std::string makeXmlName() const { return trackName_ + ".xml"; }
  int32_t getTrackNumber() const { return trackNumber_; }

  // 10 while slow motion is on, else exactly 1. Physics, motion and
  // countdowns divide their per-frame steps by it; readers read the field.
  void setTimeFactor(bool slow) { timeFactor = slow ? 10.0f : 1.0f; }
  float timeFactor = 1.0f;

  // The running track's world and its player body, the first body whose
  // participant is no bot (none when all are bots). The scene sets them
  // each time it has made the run's bodies, and drops them when it deletes
  // those bodies, so the player body is never one that is gone.
  void setModels(const RunBodies* world);
  // Both forgotten when they come from that world.
  void dropModels(const RunBodies* world);
  ModelHuman* findPlayerModel() const;
  ModelHuman* getPlayerModel() const;

  std::string getLocationPath() const { return "./Location/"; }
  std::string getSoundsPath() const { return "./Sounds/"; }
  std::string getLandscapesPath() const { return "./landscapes/"; }
  std::string getXmlPath() const { return "./xml/"; }
  std::string getTexturesPath() const { return "./Textures/"; }

  // Listeners of the triggers' registries: each posts its payload on the
  // global registry under kEventHelpShown, kEventHelpClosed,
  // kEventTrickShown and kEventTrickHidden.
  void relayHelpShown(void* payload) { dispatch(kEventHelpShown, payload); }
  void relayHelpClosed(void* payload) { dispatch(kEventHelpClosed, payload); }
  void relayTrickShown(void* payload) { dispatch(kEventTrickShown, payload); }
  void relayTrickHidden(void* payload) { dispatch(kEventTrickHidden, payload); }

 private:
  GameSettings() = default;

  std::string trackName_;
  // Read by the scene, the end-of-run screen and the bodies; nothing in the
  // game assigns it.
  int32_t trackNumber_ = 0;
  ModelHuman* playerBody_ = nullptr;
  const RunBodies* bodySource_ = nullptr;
};
