/*
 * Draws each Glyph as flat shapes on a Canvas, inside the square that `box.square(1.0f)` returns.
 * drawGlyph makes one Pen per call, and each case of its switch is a series of pen calls. The Pen
 * maps coordinates in the unit square (y down) to canvas positions and lengths, and it picks the
 * ink or ground colour for each shape. Shapes drawn with `gap` set are in the ground colour, and
 * they are issued after the ink shapes they cut, as in keyholes, facets and strike-throughs. The
 * helpers speaker, notes and star are shared by several glyphs.
 */
#include "tools/sampledata/glyphs.h"

#include <cmath>
#include <vector>

namespace sampledata {
namespace {

constexpr float kPi = 3.14159265f;

// Draws in units of the square: (0, 0) its top left, (1, 1) its bottom right.
class Pen {
 public:
  // Holds a reference to the canvas, so the canvas must outlive the pen, as it does in drawGlyph,
  // where the pen is a local.
  Pen(Canvas& canvas, const Box& box, Rgba ink, Rgba ground)
      : canvas_(canvas), square_(box.square(1.0f)), ink_(ink), ground_(ground) {}

  // Both axes scale by the square's width, so the square's width also serves as its height. For
  // example, with a square at (100, 40) of width 64, at(0.5, 0.25) gives (132, 56).
  Point at(float x, float y) const { return {square_.x + x * square_.w, square_.y + y * square_.w}; }
  // Radii, stroke widths and sizes scale by the same width: units(0.1) at width 64 is 6.4.
  float units(float length) const { return length * square_.w; }

  // The corners are taken by value, so they can be mapped in place without touching the caller's
  // list.
  void polygon(std::vector<Point> corners, bool gap = false) {
    for (Point& p : corners) p = at(p.x, p.y);
    canvas_.polygon(corners, gap ? ground_ : ink_);
  }
  void rect(float x, float y, float w, float h, bool gap = false) {
    canvas_.rect({at(x, y).x, at(x, y).y, units(w), units(h)}, gap ? ground_ : ink_);
  }
  void roundedRect(float x, float y, float w, float h, float r, bool gap = false) {
    canvas_.roundedBox({at(x, y).x, at(x, y).y, units(w), units(h)}, units(r), gap ? ground_ : ink_);
  }
  void disc(float x, float y, float r, bool gap = false) { canvas_.disc(at(x, y), units(r), gap ? ground_ : ink_); }
  // Rings and arcs have no gap form, so they are always drawn in ink.
  void ring(float x, float y, float outer, float inner) { canvas_.ring(at(x, y), units(outer), units(inner), ink_); }
  void arc(float x, float y, float outer, float inner, float from, float to) {
    canvas_.arc(at(x, y), units(outer), units(inner), from, to, ink_);
  }
  void line(float x0, float y0, float x1, float y1, float width, bool gap = false) {
    canvas_.line(at(x0, y0), at(x1, y1), units(width), gap ? ground_ : ink_);
  }
  // A triangle arrowhead with its tip at (x, y) pointing along `angle`.
  void head(float x, float y, float angle, float length, float width) {
    // (dx, dy) is the unit direction of the arrow. The base centre lies `length` behind the tip,
    // and the two base corners sit half `width` to each side along the perpendicular (-dy, dx).
    // For example, angle 0, tip (1, 0), length 0.2 and width 0.1 give the corners (0.8, 0.05) and
    // (0.8, -0.05).
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float bx = x - dx * length, by = y - dy * length;
    polygon({{x, y}, {bx - dy * width / 2, by + dx * width / 2}, {bx + dy * width / 2, by - dx * width / 2}});
  }
  // An arrow along a circle from `from` to `to` (clockwise when to > from),
  // its head at `to`.
  void circleArrow(float x, float y, float radius, float width, float from, float to) {
    // With y down, a growing angle turns clockwise on screen. The sign flips the head's direction
    // and the side the arc is shortened from.
    const float clockwise = to > from ? 1.0f : -1.0f;
    const float headLength = width * 2.0f;
    // Shortens the arc by the angle the head spans (headLength / radius radians), times 0.8, so
    // the stroke ends under the head. For kRestart this is 0.24 / 0.3 * 0.8 = 0.64 rad.
    const float end = to - clockwise * headLength / radius * 0.8f;
    // The arc's angles are passed in ascending order whichever way the arrow turns.
    arc(x, y, radius + width / 2, radius - width / 2, std::fmin(from, end), std::fmax(from, end));
    const float tipX = x + radius * std::cos(to), tipY = y + radius * std::sin(to);
    // The tip sits on the circle at `to`. The head points along the tangent there, a quarter turn
    // from the radius, and is 2.6 stroke widths wide.
    head(tipX, tipY, to + clockwise * kPi / 2, headLength, width * 2.6f);
  }
  // A line through the glyph from bottom left to top right, edged in the
  // ground colour so it reads over the strokes it crosses.
  void strike() {
    // The wide ground-coloured line goes first and the narrower ink line second, leaving a ground
    // edge of 0.055 units on each side.
    line(0.16f, 0.84f, 0.84f, 0.16f, 0.2f, true);
    line(0.16f, 0.84f, 0.84f, 0.16f, 0.09f);
  }

 private:
  Canvas& canvas_;
  Box square_;
  Rgba ink_, ground_;
};

void speaker(Pen& pen) {
  pen.rect(0.16f, 0.39f, 0.14f, 0.22f);
  pen.polygon({{0.28f, 0.39f}, {0.48f, 0.22f}, {0.48f, 0.78f}, {0.28f, 0.61f}});
  // Both waves are centred on the cone's tip and open to the right, around angle 0. The outer one
  // spans a wider angle.
  pen.arc(0.5f, 0.5f, 0.19f, 0.13f, -kPi / 4, kPi / 4);
  pen.arc(0.5f, 0.5f, 0.33f, 0.27f, -kPi / 3.4f, kPi / 3.4f);
}

void notes(Pen& pen) {
  pen.disc(0.33f, 0.7f, 0.1f);
  pen.disc(0.67f, 0.63f, 0.1f);
  pen.rect(0.36f, 0.28f, 0.065f, 0.42f);
  pen.rect(0.7f, 0.21f, 0.065f, 0.42f);
  // The beam joins the stem tops at 0.28 and 0.21, so it slants up to the right.
  pen.polygon({{0.36f, 0.28f}, {0.765f, 0.19f}, {0.765f, 0.3f}, {0.36f, 0.39f}});
}

// Alternates ten outer and inner points, the inner ones at 0.42 of the outer radius. It starts
// straight up (-pi/2 with y down) and steps pi/5. The centre and radius are in unit coordinates
// and are mapped by polygon.
void star(Pen& pen, float cx, float cy, float outer) {
  std::vector<Point> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = -kPi / 2 + float(i) * kPi / 5;
    const float r = i % 2 ? outer * 0.42f : outer;
    points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  pen.polygon(points);
}

}  // namespace

void drawGlyph(Canvas& canvas, const Box& box, Glyph glyph, Rgba ink, Rgba ground) {
  Pen pen(canvas, box, ink, ground);
  // kNone, or any value not listed, draws nothing.
  switch (glyph) {
    case Glyph::kNone:
      break;
    case Glyph::kPlay:
      pen.polygon({{0.33f, 0.2f}, {0.8f, 0.5f}, {0.33f, 0.8f}});
      break;
    case Glyph::kRestart:
      // The ring starts 0.55 rad past the top and stops 0.3 rad short of a full turn. This leaves
      // the opening at the top where the head sits.
      pen.circleArrow(0.5f, 0.53f, 0.3f, 0.12f, -kPi / 2 + 0.55f, -kPi / 2 + 2 * kPi - 0.3f);
      break;
    case Glyph::kBack:
      pen.line(0.4f, 0.5f, 0.78f, 0.5f, 0.13f);
      pen.polygon({{0.18f, 0.5f}, {0.48f, 0.23f}, {0.48f, 0.77f}});
      break;
    case Glyph::kPause:
      pen.roundedRect(0.28f, 0.24f, 0.15f, 0.52f, 0.03f);
      pen.roundedRect(0.57f, 0.24f, 0.15f, 0.52f, 0.03f);
      break;
    case Glyph::kClose:
      pen.line(0.27f, 0.27f, 0.73f, 0.73f, 0.14f);
      pen.line(0.73f, 0.27f, 0.27f, 0.73f, 0.14f);
      break;
    case Glyph::kSound:
      speaker(pen);
      break;
    case Glyph::kSoundOff:
      speaker(pen);
      pen.strike();
      break;
    case Glyph::kMusic:
      notes(pen);
      break;
    case Glyph::kMusicOff:
      notes(pen);
      pen.strike();
      break;
    case Glyph::kCart:
      pen.line(0.1f, 0.24f, 0.22f, 0.24f, 0.07f);
      pen.line(0.22f, 0.24f, 0.33f, 0.62f, 0.07f);
      pen.polygon({{0.25f, 0.32f}, {0.86f, 0.32f}, {0.76f, 0.58f}, {0.32f, 0.58f}});
      pen.line(0.33f, 0.66f, 0.76f, 0.66f, 0.06f);
      pen.disc(0.37f, 0.78f, 0.07f);
      pen.disc(0.71f, 0.78f, 0.07f);
      break;
    case Glyph::kLock:
      // From pi to 2 pi is the upper half with y down, which forms the shackle. The two small
      // rects extend its legs into the body.
      pen.arc(0.5f, 0.42f, 0.22f, 0.13f, kPi, 2 * kPi);
      pen.rect(0.28f, 0.42f, 0.09f, 0.06f);
      pen.rect(0.63f, 0.42f, 0.09f, 0.06f);
      pen.roundedRect(0.22f, 0.44f, 0.56f, 0.42f, 0.06f);
      // The keyhole is a disc and a trapezoid in the ground colour, cut from the body drawn just
      // before.
      pen.disc(0.5f, 0.6f, 0.06f, true);
      pen.polygon({{0.47f, 0.62f}, {0.53f, 0.62f}, {0.55f, 0.76f}, {0.45f, 0.76f}}, true);
      break;
    case Glyph::kStar:
      star(pen, 0.5f, 0.53f, 0.47f);
      break;
    case Glyph::kCoin:
      pen.disc(0.5f, 0.5f, 0.46f);
      pen.ring(0.5f, 0.5f, 0.36f, 0.3f);
      pen.rect(0.44f, 0.3f, 0.12f, 0.4f);
      break;
    case Glyph::kClock:
      pen.ring(0.5f, 0.54f, 0.4f, 0.31f);
      pen.rect(0.44f, 0.04f, 0.12f, 0.1f);
      pen.line(0.5f, 0.54f, 0.5f, 0.32f, 0.08f);
      pen.line(0.5f, 0.54f, 0.66f, 0.62f, 0.08f);
      break;
    case Glyph::kTrophy:
      pen.polygon({{0.26f, 0.14f}, {0.74f, 0.14f}, {0.7f, 0.42f}, {0.5f, 0.58f}, {0.3f, 0.42f}});
      pen.arc(0.26f, 0.3f, 0.15f, 0.09f, kPi / 2, 3 * kPi / 2);
      pen.arc(0.74f, 0.3f, 0.15f, 0.09f, -kPi / 2, kPi / 2);
      pen.rect(0.45f, 0.56f, 0.1f, 0.16f);
      pen.roundedRect(0.3f, 0.72f, 0.4f, 0.13f, 0.03f);
      break;
    case Glyph::kGem:
      pen.polygon({{0.3f, 0.18f}, {0.7f, 0.18f}, {0.88f, 0.4f}, {0.5f, 0.86f}, {0.12f, 0.4f}});
      // The facet lines are ground-coloured cuts across the filled outline.
      pen.line(0.12f, 0.4f, 0.88f, 0.4f, 0.04f, true);
      pen.line(0.38f, 0.4f, 0.5f, 0.84f, 0.04f, true);
      pen.line(0.62f, 0.4f, 0.5f, 0.84f, 0.04f, true);
      break;
    case Glyph::kFlip:
      pen.circleArrow(0.5f, 0.62f, 0.3f, 0.1f, kPi, 2 * kPi + 0.15f);
      pen.rect(0.12f, 0.8f, 0.76f, 0.06f);
      break;
    case Glyph::kRoll:
      pen.circleArrow(0.5f, 0.48f, 0.26f, 0.09f, -kPi / 2 + 0.3f, -kPi / 2 + 2 * kPi - 0.4f);
      pen.rect(0.1f, 0.84f, 0.8f, 0.06f);
      break;
    case Glyph::kSpin:
      pen.rect(0.46f, 0.1f, 0.08f, 0.8f);
      pen.circleArrow(0.5f, 0.5f, 0.3f, 0.09f, kPi * 0.15f, kPi * 0.85f);
      pen.circleArrow(0.5f, 0.5f, 0.3f, 0.09f, kPi * 1.15f, kPi * 1.85f);
      break;
    case Glyph::kVault:
      pen.roundedRect(0.34f, 0.62f, 0.32f, 0.24f, 0.03f);
      pen.circleArrow(0.5f, 0.62f, 0.34f, 0.08f, kPi + 0.1f, 2 * kPi - 0.05f);
      break;
    case Glyph::kBlaster:
      pen.polygon({{0.58f, 0.06f}, {0.24f, 0.56f}, {0.48f, 0.56f}, {0.4f, 0.94f}, {0.78f, 0.4f}, {0.54f, 0.4f}});
      break;
    case Glyph::kCap:
      // An inner radius of 0 fills the half disc for the crown.
      pen.arc(0.46f, 0.62f, 0.3f, 0.0f, kPi, 2 * kPi);
      pen.roundedRect(0.16f, 0.6f, 0.76f, 0.1f, 0.05f);
      pen.disc(0.46f, 0.3f, 0.04f);
      break;
    case Glyph::kJacket:
      pen.polygon({{0.36f, 0.16f},
                   {0.64f, 0.16f},
                   {0.9f, 0.32f},
                   {0.84f, 0.62f},
                   {0.74f, 0.58f},
                   {0.74f, 0.86f},
                   {0.26f, 0.86f},
                   {0.26f, 0.58f},
                   {0.16f, 0.62f},
                   {0.1f, 0.32f}});
      // The collar notch and the zip line are cut out in the ground colour.
      pen.polygon({{0.4f, 0.16f}, {0.6f, 0.16f}, {0.5f, 0.3f}}, true);
      pen.rect(0.485f, 0.3f, 0.03f, 0.56f, true);
      break;
    case Glyph::kPlus:
      pen.rect(0.42f, 0.18f, 0.16f, 0.64f);
      pen.rect(0.18f, 0.42f, 0.64f, 0.16f);
      break;
    case Glyph::kTrash:
      pen.roundedRect(0.22f, 0.2f, 0.56f, 0.09f, 0.02f);
      pen.rect(0.4f, 0.12f, 0.2f, 0.09f);
      pen.polygon({{0.26f, 0.33f}, {0.74f, 0.33f}, {0.69f, 0.88f}, {0.31f, 0.88f}});
      // Three slots are centred at x 0.4, 0.5 and 0.6. Each is 0.04 wide, so its left edge is x -
      // 0.02.
      for (float x : {0.4f, 0.5f, 0.6f}) pen.rect(x - 0.02f, 0.42f, 0.04f, 0.36f, true);
      break;
    case Glyph::kInfo:
      pen.disc(0.5f, 0.22f, 0.09f);
      pen.roundedRect(0.42f, 0.38f, 0.16f, 0.46f, 0.03f);
      pen.rect(0.32f, 0.38f, 0.14f, 0.08f);
      pen.rect(0.32f, 0.78f, 0.36f, 0.08f);
      break;
    case Glyph::kQuestion:
      // The arc runs from pi to 2.5 pi, three quarters of a turn: from the left over the top to
      // straight below the centre, where the stem rect continues.
      pen.arc(0.5f, 0.34f, 0.22f, 0.11f, kPi, 2.5f * kPi);
      pen.rect(0.445f, 0.45f, 0.11f, 0.2f);
      pen.disc(0.5f, 0.8f, 0.07f);
      break;
    case Glyph::kArrowUp:
      pen.line(0.5f, 0.44f, 0.5f, 0.84f, 0.16f);
      pen.polygon({{0.5f, 0.12f}, {0.84f, 0.5f}, {0.16f, 0.5f}});
      break;
    case Glyph::kArrowDown:
      pen.polygon({{0.16f, 0.3f}, {0.84f, 0.3f}, {0.5f, 0.74f}});
      break;
    case Glyph::kChevron:
      pen.polygon({{0.62f, 0.14f}, {0.76f, 0.26f}, {0.5f, 0.5f}, {0.76f, 0.74f}, {0.62f, 0.86f}, {0.24f, 0.5f}});
      break;
    case Glyph::kTick:
      pen.line(0.2f, 0.52f, 0.42f, 0.74f, 0.14f);
      pen.line(0.42f, 0.74f, 0.82f, 0.28f, 0.14f);
      break;
    case Glyph::kGlobe:
      pen.ring(0.5f, 0.5f, 0.4f, 0.33f);
      pen.ring(0.5f, 0.5f, 0.2f, 0.14f);
      pen.rect(0.47f, 0.1f, 0.06f, 0.8f);
      pen.rect(0.1f, 0.47f, 0.8f, 0.06f);
      break;
    case Glyph::kScreen:
      pen.roundedRect(0.1f, 0.18f, 0.8f, 0.52f, 0.04f);
      // Hollows the rounded frame, leaving a 0.07 border around the display area.
      pen.rect(0.17f, 0.25f, 0.66f, 0.38f, true);
      pen.rect(0.44f, 0.7f, 0.12f, 0.1f);
      pen.rect(0.3f, 0.8f, 0.4f, 0.07f);
      break;
    case Glyph::kPursuer:
      pen.arc(0.5f, 0.6f, 0.34f, 0.0f, kPi, 2 * kPi);
      pen.rect(0.16f, 0.6f, 0.68f, 0.26f);
      // A ground-coloured band cuts the visor across the dome and body, between y 0.5 and 0.6.
      pen.rect(0.26f, 0.5f, 0.48f, 0.1f, true);
      pen.disc(0.5f, 0.14f, 0.09f);
      break;
  }
}

}  // namespace sampledata
