// The help prompt on screen: the screen dimmed, the help button, an arrow
// turned to the key the player must press (0 up, 1 right, 2 down, 3 left)
// and the localised direction sentence over the localised description.
// The gameplay scene builds it when a help trigger's prompt shows, adds
// its container to the HUD layer and removes it once a key of that
// direction is pressed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_point.h"
#include "module/game/body/key_entry.h"

namespace scene2d {
class CCTexture2D;
class CCLabelTTF;
class CCLayer;
class CCSprite;
}  // namespace scene2d

class HelpHint {
 public:
  // The dimming colour (the scene's is black at 150 of 255), the
  // direction and the description's text key.
  HelpHint(const scene2d::ccColor4B& colour, int32_t direction, const std::string& description);
  ~HelpHint();
  HelpHint(const HelpHint&) = delete;
  HelpHint& operator=(const HelpHint&) = delete;

  // A key's code is the direction + 1.
  bool matchesKeys(const std::vector<KeyEntry>& keys) const;
  // Nothing: the hint is static.
  void animate();

  // The button's and the arrow's pictures decoded into the texture cache
  // ahead, for a run that may show a prompt: otherwise the first prompt
  // decodes them in the frame that shows it, which then comes late. Each
  // comes retained, for the caller to hold while the prompt may show: the
  // run drops the textures that only the cache holds.
  static std::vector<scene2d::CCTexture2D*> loadImagesAhead();

  // Kept while the hint lives; the scene adds it to its HUD layer.
  scene2d::CCLayer* container() const { return container_; }

 private:
  friend struct HelpHintTestAccess;

  int32_t direction_;
  scene2d::CCLayer* container_ = nullptr;
  scene2d::CCLabelTTF* label_ = nullptr;
  scene2d::CCSprite* button_ = nullptr;
  scene2d::CCSprite* arrow_ = nullptr;
  scene2d::CCPoint offset_;
  scene2d::CCPoint startPoint_;
};
