// A frame range of a move (Start..End, both included) with the events that
// may happen while one of its frames plays, and what holds meanwhile:
// hits absorbed (Safe), the taser and triggers locked (Lock), the body's
// bounds, how it follows a moving platform.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "module/framework/base/cc_rect.h"
#include "module/game/base/point3d.h"
#include "module/game/body/moves/interval_event.h"

class MoveInterval {
 public:
  // The Interval element's attributes and events.
  explicit MoveInterval(const pugi::xml_node& element);
  // The same, then the events of each event group element in list order
  // (a null element, a group name nobody defined, adds nothing).
  MoveInterval(const pugi::xml_node& element, const std::vector<pugi::xml_node>& groups);

  int16_t start() const { return start_; }
  int16_t end() const { return end_; }
  bool isSafe() const { return safe_; }
  bool isLocked() const { return lock_; }
  bool action() const { return action_; }

  const std::vector<DetectorEvent>& detectorHEvents() const { return detectorH_; }
  const std::vector<DetectorEvent>& detectorVEvents() const { return detectorV_; }
  const std::vector<EndEvent>& endEvents() const { return onEnd_; }
  const std::vector<KeysEvent>& keysEvents() const { return keys_; }
  const std::vector<CollisionEvent>& collisionEvents() const { return onCollision_; }
  const std::vector<TriggerEvent>& triggerEvents() const { return onTrigger_; }
  const std::vector<FrameEvent>& frameEvents() const { return onFrame_; }

  // The body's bounds while the interval is current, facing left and
  // right; both exist only when the element gives LT and RB.
  const std::optional<scene2d::CCRect>& leftBounds() const { return leftBounds_; }
  const std::optional<scene2d::CCRect>& rightBounds() const { return rightBounds_; }
  // A component above 0 keeps the previous platform displacement on that axis.
  const Point3D& noPlatformBound() const { return noPlatformBound_; }
  bool conditionlessPlatformBoundH() const { return conditionlessPlatformBoundH_; }
  bool conditionlessPlatformBoundV() const { return conditionlessPlatformBoundV_; }
  bool conditionlessPlatformBoundC() const { return conditionlessPlatformBoundC_; }

 private:
  friend struct MoveIntervalTestAccess;
  void parseAttributes(const pugi::xml_node& element);
  // Appends the events of the element's children to the seven lists.
  void parseEvents(const pugi::xml_node& element);

  void addKeys(const pugi::xml_node& event);
  void addEnd(const pugi::xml_node& event);
  void addDetectorH(const pugi::xml_node& event);
  void addDetectorV(const pugi::xml_node& event);
  void addCollision(const pugi::xml_node& event);
  void addFrame(const pugi::xml_node& event);
  void addTrigger(const pugi::xml_node& event);

  int16_t start_ = 0;
  int16_t end_ = 0;
  bool safe_ = false;
  bool lock_ = false;
  bool action_ = false;
  std::vector<DetectorEvent> detectorH_;
  std::vector<DetectorEvent> detectorV_;
  std::vector<EndEvent> onEnd_;
  std::vector<KeysEvent> keys_;
  std::vector<CollisionEvent> onCollision_;
  std::vector<TriggerEvent> onTrigger_;
  std::vector<FrameEvent> onFrame_;
  std::optional<scene2d::CCRect> leftBounds_;
  std::optional<scene2d::CCRect> rightBounds_;
  Point3D noPlatformBound_;
  bool conditionlessPlatformBoundH_ = false;
  bool conditionlessPlatformBoundV_ = false;
  bool conditionlessPlatformBoundC_ = false;
  bool conditionlessPlatformBound_ = false;
};
