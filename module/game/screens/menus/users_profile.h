// The profiles screen: one plate per profile in a vertical scroller; the
// player picks, adds and removes profiles. Every change is only queued:
// apply (or Enter) runs the queue against the profile index and returns
// to the main menu, back (or Esc) returns without touching anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/profile_dialog_owner.h"
#include "module/game/screens/widgets/scroller_delegate.h"

namespace scene2d {
class CCMenuItem;
class CCScene;
}  // namespace scene2d
class InfoPlate;
class PlacedSprites;
class UsersProfilePlate;
class VerticalScrollerWithPlates;

struct ProfileCommand {
  enum Kind : int32_t { kSelect = 0, kCreate = 1, kRemove = 2 };
  std::string name;
  int32_t kind = kSelect;
};

class UsersProfile : public scene2d::CCLayer, public ProfileDialogOwner, public ScrollerDelegate {
 public:
  static scene2d::CCScene* createScene();
  ~UsersProfile() override;

  bool init() override;
  void onEnterSceneDone() override;
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;
  void setControlsEnabled(bool enabled) override;
  void plateTapped(VerticalScrollerPlate* plate) override;

  // Applies the queue, then leaves.
  void runCommand(scene2d::CCObject* sender = nullptr);
  void onAddButton(scene2d::CCObject* sender);
  void onRemoveButton(scene2d::CCObject* sender);
  void onBackButton(scene2d::CCObject* sender);
  void selectPlate(UsersProfilePlate* plate, bool queueSelect, bool scrollIntoView);
  void moveSelection(int32_t step);
  scene2d::CCLayer* ownerLayer() override { return this; }
  bool showsProfile(const std::string& name) const override;
  void addPlate(const std::string& name) override;
  void removeSelectedPlate() override;
  VerticalScrollerWithPlates* getScroller() const { return scroller_; }

  // The plate of a row, null outside the list.
  UsersProfilePlate* plateAt(int32_t index) const;

 private:
  friend struct UsersProfileTestAccess;

  std::string frame(const char* base) const;
  // The parts of init: the four buttons at their places in the layout, and
  // the list of profiles with its bottom-left corner at `at`.
  void buildButtons(const PlacedSprites& layout);
  void buildList(scene2d::CCPoint at);
  // The button's caption, a child of its hover image placed by that
  // image's size (`at` in shares of it): it shows while the pointer is over.
  void addCaption(scene2d::CCMenuItem* button, const char* key, scene2d::CCPoint at, float rotation);
  int32_t plateCount() const;
  float plateHeight() const;

  // The window's size, the graphics set's scale and the container's scale
  // (the window's height over the design's 1536, times the graphics scale).
  float width_ = 0, height_ = 0, graphicsScale_ = 1, designFactor_ = 1;
  std::string suffix_;
  scene2d::CCLayer* container_ = nullptr;
  InfoPlate* plate_ = nullptr;
  scene2d::CCMenuItem* back_ = nullptr;
  scene2d::CCMenuItem* apply_ = nullptr;
  scene2d::CCMenuItem* add_ = nullptr;
  scene2d::CCMenuItem* remove_ = nullptr;
  VerticalScrollerWithPlates* scroller_ = nullptr;
  std::vector<ProfileCommand> commands_;
  int32_t currentIndex_ = -1;
};
