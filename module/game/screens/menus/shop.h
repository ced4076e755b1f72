// The shop front: title, coin plate and one button per shop group; a
// group button replaces the front by that group's basket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_size.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/dialogs/modal_dialog_callback.h"

namespace scene2d {
class CCMenuItem;
class CCScene;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace scene2d
class InfoPlate;

class Shop : public scene2d::CCLayer, public ModalDialogCallback {
 public:
  static scene2d::CCScene* createScene();
  ~Shop() override;

  bool init() override;
  void onEnterSceneDone() override;
  void keyBackClicked() override;
  void keyAction(int32_t code) override;
  void keyDown(int32_t code) override;
  void setControlsEnabled(bool enabled) override;

  scene2d::CCMenuItem* makeGroupButton(scene2d::CCPoint buttonAt, scene2d::CCPoint labelAt, const std::string& label,
                                       scene2d::CCPoint iconAt, const char* icon, int32_t tag);
  void onGroupButton(scene2d::CCObject* sender);
  void onBackButton(scene2d::CCObject* sender);
  // Backward (-1) or forward (+1), wrapping at both ends.
  void moveSelection(int32_t step);

 private:
  friend struct ShopTestAccess;

  scene2d::CCPoint at(float dx, float dy) const;
  std::string sheet(const char* base, const char* extension) const;
  scene2d::CCSprite* inBatch(scene2d::CCNode* batch, const std::string& frame, int z = 0) const;
  // The front leaves for the main menu without its own frames.
  void leave();

  scene2d::CCSize window_;
  float graphicsScale_ = 1;
  std::string suffix_;
  int32_t graphicsClass_ = 0;
  // The container's scale: the window's height over the design's 1536,
  // times the graphics scale.
  float designFactor_ = 1;
  scene2d::CCLayer* content_ = nullptr;
  scene2d::CCNode* common1_ = nullptr;
  scene2d::CCNode* common2_ = nullptr;
  scene2d::CCNode* shopContent_ = nullptr;
  scene2d::CCMenuItem* back_ = nullptr;
  InfoPlate* plate_ = nullptr;
  std::vector<scene2d::CCMenuItem*> groupButtons_;
  scene2d::CCMenuItem* highlighted_ = nullptr;
};
