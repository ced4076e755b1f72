// An RGBA picture and the few shapes the sample art is drawn from: filled
// polygons, discs, rings, thick lines, rounded boxes, vertical gradients and
// 3 x 5 block letters. Edges are smoothed by coverage (exact across a row,
// four samples down a pixel), blended over what is there. Only float sums
// in a fixed order: the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sampledata {

struct Rgba {
  uint8_t r, g, b, a;
};

// `c` with its colour scaled by `factor` (darker below 1, lighter above).
Rgba shade(Rgba c, float factor);
// `c` at `alpha` of its opacity.
Rgba faded(Rgba c, float alpha);
// Between `from` (at 0) and `to` (at 1).
Rgba mix(Rgba from, Rgba to, float at);

struct Point {
  float x, y;
};

// A rectangle in pixels, y down.
struct Box {
  float x, y, w, h;
  Point centre() const { return {x + w / 2, y + h / 2}; }
  float side() const { return w < h ? w : h; }
  // The square of `share` of the shorter side around the centre.
  Box square(float share) const;
  Box inset(float by) const { return {x + by, y + by, w - 2 * by, h - 2 * by}; }
};

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }
  Rgba at(int x, int y) const;

  // Sets the pixels, no blending.
  void fill(int x, int y, int w, int h, Rgba colour);
  // Copies `picture` in with its top left at (x, y), no blending.
  void place(const Canvas& picture, int x, int y);
  // Every pixel of the box from `top` at its top row to `bottom` at its
  // last, blended.
  void verticalGradient(const Box& box, Rgba top, Rgba bottom);
  void rect(const Box& box, Rgba colour);
  // Non-zero winding: outlines may turn either way.
  void polygon(const std::vector<Point>& corners, Rgba colour);
  void disc(Point centre, float radius, Rgba colour);
  void ring(Point centre, float outer, float inner, Rgba colour);
  // A band of the ring from angle `from` to `to` (radians, clockwise on
  // screen from three o'clock).
  void arc(Point centre, float outer, float inner, float from, float to, Rgba colour);
  // A line `width` wide with round ends.
  void line(Point a, Point b, float width, Rgba colour);
  void roundedBox(const Box& box, float radius, Rgba colour);
  // Text in 3 x 5 block letters of `pixel` pixels from the top left;
  // characters without a letter leave a gap. Returns the text's width.
  float text(Point at, float pixel, const std::string& text, Rgba colour);
  static float textWidth(float pixel, const std::string& text);
  // The picture's name small in its top left corner: the debugging look.
  void label(int x, int y, int w, int h, const std::string& name);

 private:
  // The coverage of one shape, blended at the end so that overlapping
  // pieces of it are not blended twice.
  class Mask;
  void blend(int x, int y, Rgba colour, float coverage);
  void paint(const Mask& mask, Rgba colour);

  int width_, height_;
  std::vector<uint8_t> rgba_;
};

}  // namespace sampledata
