// One shape of the debug overlay, drawn every frame in screen points.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_color.h"

// Figure kinds.
constexpr int32_t kFigureTrapezoid = 0;
constexpr int32_t kFigureQuad = 1;
constexpr int32_t kFigureCircle = 2;

class Figure {
 public:
  explicit Figure(int32_t kind) : figureKind(kind) {}
  virtual ~Figure() = default;
  Figure(const Figure&) = delete;
  Figure& operator=(const Figure&) = delete;

  virtual void draw();
  virtual void setFilled(bool filled);

  void setColor(float r, float g, float b, float a) { color = {r, g, b, a}; }

  int32_t figureKind;
  scene2d::ccColor4F color = {1.0f, 1.0f, 1.0f, 1.0f};
  bool filled = false;
};
