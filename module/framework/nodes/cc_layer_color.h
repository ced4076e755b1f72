// A layer that fills its rectangle with one colour at one opacity, blended
// over what is drawn below it.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_color.h"
#include "module/framework/nodes/cc_blend_protocol.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_rgba_protocol.h"

namespace scene2d {

class CCLayerColor : public CCLayer, public CCRGBAProtocol, public CCBlendProtocol {
 public:
  // Black, fully transparent, blended for premultiplied alpha until
  // initialised.
  CCLayerColor();

  // A window-sized layer of the colour (its alpha the opacity),
  // autoreleased; null when it cannot be initialised.
  static CCLayerColor* create(const ccColor4B& color);

  // Slot 24: the corners follow the size.
  void setContentSize(const CCSize& size) override;
  // Slot 75: the rectangle as one triangle strip in the corner colours.
  void draw() override;
  // Opaque corner colours and the built-in program: what the layer draws
  // covers what lies below it.
  bool drawsOpaque() const;
  // Transparent corner colours and the built-in program: every fragment
  // has alpha 0.
  bool drawsTransparent() const;
  // Slot 86: transparent black over the window.
  bool init() override;
  // Slot 102: the colour over the window.
  virtual bool initWithColor(const ccColor4B& color);
  // Slot 103: the colour over (width, height), blended by its alpha, drawn
  // with the position-and-colour program.
  virtual bool initWithColorSize(const ccColor4B& color, float width, float height);
  // Slot 104: every corner takes the colour and the opacity.
  virtual void updateColor();

  // The colour part.
  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() const override;
  uint8_t getOpacity() const override;
  void setOpacity(uint8_t opacity) override;
  // Does nothing; the colour is never premultiplied.
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() const override;

  // The blend part.
  void setBlendFunc(const ccBlendFunc& blendFunc) override;
  ccBlendFunc getBlendFunc() const override;

 private:
  friend struct CCLayerColorTestAccess;
  // Every corner has that alpha and the built-in program draws the layer,
  // whose fragments then have that alpha.
  bool drawsEveryFragmentWithAlpha(float alpha) const;
  CCPoint squareVertices_[4];
  ccColor4F squareColors_[4] = {};
  uint8_t opacity_ = 0;
  ccColor3B color_ = ccBLACK;
  ccBlendFunc blendFunc_;
};

}  // namespace scene2d
