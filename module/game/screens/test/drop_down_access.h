// What tests read of DropDown beyond its public face.
#pragma once

#include "module/game/screens/widgets/drop_down.h"

// Read-only getters over the drop-down's private state for tests; each returns the stored index,
// count, position or pointer without checks. The two vectors come back by const reference into the
// drop-down, so a test holding them sees later changes and must not keep them past the drop-down's
// life. Access to these private fields requires friendship from DropDown.
struct DropDownTestAccess {
  static int32_t selected(const DropDown& self) { return self.selected_; }
  static scene2d::CCMenuItem* headerButton(const DropDown& self) { return self.header_; }
  static scene2d::CCLabelTTF* headerLabel(const DropDown& self) { return self.headerLabel_; }
  static const std::vector<scene2d::CCMenuItem*>& itemButtons(const DropDown& self) { return self.itemButtons_; }
  static const std::vector<scene2d::CCLabelTTF*>& itemLabels(const DropDown& self) { return self.itemLabels_; }
  static scene2d::CCSprite* slider(const DropDown& self) { return self.slider_; }
  static scene2d::CCSprite* arrowUp(const DropDown& self) { return self.arrowUp_; }
  static scene2d::CCSprite* arrowDown(const DropDown& self) { return self.arrowDown_; }
  static scene2d::CCLayer* listLayer(const DropDown& self) { return self.list_; }
  static ClippedLayer* clippedLayer(const DropDown& self) { return self.clipped_; }
  static int32_t rowCount(const DropDown& self) { return self.rowCount_; }
  static float sliderTop(const DropDown& self) { return self.sliderTop_; }
};
