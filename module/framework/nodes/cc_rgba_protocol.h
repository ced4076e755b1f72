// What nodes with a colour and an opacity offer: sprites, labels, colour
// layers and menus. Fades change only the opacity of nodes that offer it.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCRGBAProtocol {
 public:
  virtual void setColor(const ccColor3B& color) = 0;
  virtual ccColor3B getColor() const = 0;
  virtual uint8_t getOpacity() const = 0;
  virtual void setOpacity(uint8_t opacity) = 0;
  virtual void setOpacityModifyRGB(bool modify) = 0;
  virtual bool isOpacityModifyRGB() const = 0;

 protected:
  ~CCRGBAProtocol() = default;
};

// The object's colour part; null when it has none.
inline CCRGBAProtocol* ccRGBAOf(CCObject* object) { return dynamic_cast<CCRGBAProtocol*>(object); }

}  // namespace scene2d
