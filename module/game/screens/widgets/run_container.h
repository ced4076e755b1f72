// The credits' scrolling text: a caption and rows of 38 units that move up
// at 50 units a second and start again from the bottom once all have gone
// by. The mouse drags it and its wheel moves it; a roll watched through
// once without any touch earns "Hypnotic".
#pragma once

#include <string>
#include <vector>

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"
#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCLabelTTF;
class CCTouch;
}  // namespace scene2d

// One block of the roll: a title ("" for none, "#1" for a headline) and its lines.
struct CreditsEntry {
  std::string title;
  std::vector<std::string> lines;
  bool operator==(const CreditsEntry&) const = default;
};

class RunContainer : public scene2d::CCLayer {
 public:
  // Autoreleased; lays out the empty roll under the caption.
  explicit RunContainer(std::string caption);

  void update(float dt) override;
  void touchesBegan(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesMoved(scene2d::CCSet* touches, scene2d::CCEvent* event) override;
  void touchesEnded(scene2d::CCSet* touches, scene2d::CCEvent* event) override;

  // Keeps a copy and lays out each entry in order.
  void setEntries(const std::vector<CreditsEntry>& entries);
  void addEntry(const std::string& title, const std::vector<std::string>& lines);
  void startScrolling();
  void stopScrolling();

  static constexpr float kRowHeight = 38;
  static constexpr float kWheelStep = 40;

 private:
  friend struct RunContainerTestAccess;

  float rowY(int row) const;
  // The Y past which the roll starts again, and the highest the mouse may move it.
  float wrapY() const;
  float limitY() const;
  // Y moved by the mouse: not below 0, and the limit once past it.
  float clampY(float y) const;
  scene2d::CCLabelTTF* addLabel(const std::string& text, float size, const scene2d::CCPoint& anchor, float x);

  std::string caption_;
  scene2d::CCSize window_;
  float graphicsScale_ = 1;
  float scale_ = 1;
  int rows_ = 0;
  scene2d::CCLayer* text_ = nullptr;
  scene2d::CCLabelTTF* captionLabel_ = nullptr;
  std::vector<CreditsEntry> entries_;
  bool touched_ = false;
  scene2d::CCTouch* tracked_ = nullptr;
  scene2d::CCPoint dragPoint_;
};
