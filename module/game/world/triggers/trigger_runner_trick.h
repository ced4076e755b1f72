// A trick trigger (Type 7): a trick opportunity. A body that performs a
// trick inside it takes it (the move controller and the body's trick
// collection do that); it has no handler of its own. Two icons show it
// above the area: the idle animation, or the disabled icon when the
// profile does not own the trick, and below it the trick's picture or a
// lock. The trigger posts on its own registry; the game settings relay
// event 0 (trick shown) and 1 (trick withdrawn) to the global registry,
// where the gameplay scene shows and removes the trick's floating text.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/base/event_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_animation.h"

namespace scene2d {
class CCSprite;
}

class ShopItem;

class TriggerRunnerTrick : public TriggerRunnerAnimation, public EventDispatcher {
 public:
  static constexpr int32_t kEventShown = 0;
  static constexpr int32_t kEventHidden = 1;
  // The picture sits this far below the icon, at this scale.
  static constexpr float kLockIconDrop = 23.0f;
  static constexpr float kLockIconScale = 0.8f;

  // ID, ItemName and Score (an integer); the icons; open. Both events
  // relayed through the settings.
  TriggerRunnerTrick(const std::string& name, int32_t type, double x, double y, double width, double height,
                     const pugi::xml_node& element, ElementSet* set);
  ~TriggerRunnerTrick() override;

  // Slot 0: the quad moves, the icons follow above its middle.
  void moveBy(const Point3D& delta) override;
  // Slot 5: the icons' refresh.
  void restart() override;

  // Posts a new TrickEvent with event 0.
  void queueTrickEvent();
  // The trick is done: closed for the run (only an available trick), the
  // icons play out when asked, and a trick that scores posts its event.
  void deactivate(bool animate);
  // Posts event 1 without data.
  void withdraw();
  // A new run: when the profile owns the trick, open again, idle icon and
  // picture shown; otherwise nothing changes.
  void refreshIcons();

  bool isAvailable() const { return available_; }
  bool isOpen() const { return open_; }
  double score() const { return score_; }
  int32_t id() const { return id_; }
  ShopItem* trick() const { return trick_; }
  const std::string& itemName() const { return itemName_; }
  // Null when the picture could not be made.
  scene2d::CCSprite* icon() const { return icon_; }
  scene2d::CCSprite* lockIcon() const { return lockIcon_; }

 private:
  // The trick's picture when the profile owns it and its file exists,
  // else "lock.png".
  std::string lockPicture() const;
  // The idle animation on the icon, for ever.
  void runIdleAnimation();

  // Retained while the trigger lives: the layer adds them to the scene
  // graph some time after construction.
  scene2d::CCSprite* icon_ = nullptr;
  scene2d::CCSprite* lockIcon_ = nullptr;
  bool available_ = false;
  bool open_ = false;
  int32_t id_ = 0;
  double score_ = 0.0;
  ShopItem* trick_ = nullptr;
  std::string itemName_;
};
