/*
 * Builds each picture kind as a Drawing, a lambda that captures its arguments by value and draws
 * when it is later called with a Canvas and the box to fill. faceOf and rimOf give a button's two
 * colours by State, ellipse turns an oval into polygon points, and centredText places shadowed
 * block letters. logo and itemPicture reuse panel, and bonusItem reuses glow, by calling the
 * Drawing those return straight away. No Drawing changes its captured values, so it holds no state
 * from one call to the next.
 */
#include "tools/sampledata/looks.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sampledata {
namespace {

constexpr float kPi = 3.14159265f;
// The pressed button's face, and also the centre of the knob.
constexpr Rgba kHighlight{246, 146, 34, 255};

Rgba faceOf(State state) {
  switch (state) {
    case State::kNormal:
      return palette::kFace;
    case State::kPressed:
      return kHighlight;
    case State::kHover:
      return shade(palette::kFace, 1.4f);
  }
  // Reached only by a State value outside the three enumerators, which an enum class can hold
  // through a cast; it falls back to the normal face.
  return palette::kFace;
}

// The rim: white around a highlighted button, darker than the face else.
Rgba rimOf(State state) { return state == State::kPressed ? palette::kInk : shade(faceOf(state), 0.55f); }

std::vector<Point> ellipse(Point centre, float rx, float ry) {
  std::vector<Point> points;
  const int steps = std::max(12, int((rx + ry) * 1.5f));
  for (int i = 0; i < steps; ++i) {
    const float angle = 2 * kPi * float(i) / float(steps);
    points.push_back({centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)});
  }
  return points;
}

// Text centred in the box, `pixel` a block letter's pixel, with a shadow.
void centredText(Canvas& canvas, const Box& box, const std::string& text, float pixel, Rgba ink) {
  const float width = Canvas::textWidth(pixel, text);
  // Half the text's width left of the centre and 2.5 letter pixels above it, so text five pixels
  // tall sits across the centre.
  const Point at{box.centre().x - width / 2, box.centre().y - 2.5f * pixel};
  // The shadow goes down first, 0.35 of a pixel down and right in translucent black, so the ink
  // covers it where the two overlap.
  canvas.text({at.x + pixel * 0.35f, at.y + pixel * 0.35f}, pixel, text, {0, 0, 0, 150});
  canvas.text(at, pixel, text, ink);
}

}  // namespace

Drawing roundButton(Glyph glyph, State state) {
  return [=](Canvas& canvas, const Box& box) {
    const Point c = box.centre();
    // One unit inside half the side, so the outer disc stays clear of the box's edge.
    const float r = box.side() / 2 - 1;
    canvas.disc(c, r, rimOf(state));
    // The face covers all but the outer 12 % of the radius, which is left showing as the rim.
    canvas.disc(c, r * 0.88f, faceOf(state));
    // A lighter upper half: the face catches the light.
    canvas.arc(c, r * 0.82f, r * 0.7f, kPi * 1.15f, kPi * 1.85f, faded(palette::kInk, 0.2f));
    drawGlyph(canvas, box.square(0.62f), glyph, palette::kInk, faceOf(state));
  };
}

Drawing barButton(State state) {
  return [=](Canvas& canvas, const Box& box) {
    const Box inner = box.inset(1);
    const float radius = inner.h * 0.42f;
    canvas.roundedBox(inner, radius, rimOf(state));
    // The rim is 7 % of the inner height but never under 2. A 100-high box gives an inner height
    // of 98, a radius of 41.16, a rim of 6.86 and a face radius of 34.3, so the face's corners
    // follow the rim's.
    const float rim = std::max(2.0f, inner.h * 0.07f);
    const Box face = inner.inset(rim);
    canvas.roundedBox(face, radius - rim, faceOf(state));
    // A translucent white band over the face's upper part: inset 0.2 of the face height at each
    // side and 0.1 from the top, and 0.36 of it tall.
    canvas.roundedBox({face.x + face.h * 0.2f, face.y + face.h * 0.1f, face.w - face.h * 0.4f, face.h * 0.36f},
                      face.h * 0.18f, faded(palette::kInk, 0.16f));
  };
}

Drawing icon(Glyph glyph, Rgba ink) {
  return [=](Canvas& canvas, const Box& box) { drawGlyph(canvas, box, glyph, ink, shade(ink, 0.4f)); };
}

Drawing badge(Glyph glyph, Rgba face) {
  return [=](Canvas& canvas, const Box& box) {
    const float r = box.side() / 2 - 1;
    canvas.disc(box.centre(), r, shade(face, 0.6f));
    canvas.disc(box.centre(), r * 0.86f, face);
    drawGlyph(canvas, box.square(0.56f), glyph, palette::kInk, face);
  };
}

Drawing star(bool lit) {
  return [=](Canvas& canvas, const Box& box) {
    const Rgba fill = lit ? palette::kGold : Rgba{58, 68, 92, 255};
    const Rgba edge = lit ? shade(palette::kGold, 0.62f) : Rgba{150, 162, 188, 255};
    // Layered from the full square inward: the edge colour at full size, then the fill at 80 % so
    // a band of edge shows around it, and for a lit star a brighter star at 34 % in the middle.
    drawGlyph(canvas, box.square(1.0f), Glyph::kStar, edge, edge);
    drawGlyph(canvas, box.square(0.8f), Glyph::kStar, fill, fill);
    if (lit) drawGlyph(canvas, box.square(0.34f), Glyph::kStar, shade(palette::kGold, 1.25f), fill);
  };
}

// Frame 0 of 1: cos 0 is 1, so the coin shows at its full width.
Drawing coin() { return spinningCoin(0, 1, false); }

Drawing panel(Rgba face) {
  return [=](Canvas& canvas, const Box& box) {
    // The radius is 12 % of the side, at most 40; the border is 2 % of the side, kept between 2
    // and 8. A side of 300 gives 36 and 6, and a side of 50 gives 6 and 2.
    const float radius = std::min(box.side() * 0.12f, 40.0f);
    const float border = std::max(2.0f, std::min(box.side() * 0.02f, 8.0f));
    // The border takes the face's alpha, so a translucent panel also has a translucent border.
    canvas.roundedBox(box, radius, {132, 182, 226, face.a});
    const Box inner = box.inset(border);
    canvas.roundedBox(inner, radius - border, face);
    canvas.roundedBox({inner.x, inner.y, inner.w, inner.h * 0.3f}, radius - border, faded(palette::kInk, 0.06f));
  };
}

namespace {
// The same blue as panel's border, but always opaque.
constexpr Rgba kListBorder{132, 182, 226, 255};
constexpr float kListBorderWidth = 4;
}  // namespace

Drawing listColumn(Rgba face) {
  return [=](Canvas& canvas, const Box& box) {
    canvas.rect(box, kListBorder);
    // The face fills the full height between two 4-unit side strips, with its alpha forced to 255.
    // There is no top or bottom border, so pieces stacked edge to edge join without a seam.
    canvas.rect({box.x + kListBorderWidth, box.y, box.w - 2 * kListBorderWidth, box.h}, {face.r, face.g, face.b, 255});
  };
}

Drawing listColumnFoot(Rgba face) {
  return [=](Canvas& canvas, const Box& box) {
    const Rgba opaque{face.r, face.g, face.b, 255};
    const float radius = std::min(box.side() * 0.3f, 30.0f);
    // Square at the top, where the column's last piece meets it.
    canvas.roundedBox(box, radius, kListBorder);
    // This rectangle over the top half squares off the upper corners that the rounded box drew.
    canvas.rect({box.x, box.y, box.w, box.h / 2}, kListBorder);
    // Inset on the sides and bottom only, so the border runs down both sides and along the bottom
    // but not across the top.
    const Box inner{box.x + kListBorderWidth, box.y, box.w - 2 * kListBorderWidth, box.h - kListBorderWidth};
    canvas.roundedBox(inner, radius - kListBorderWidth, opaque);
    canvas.rect({inner.x, inner.y, inner.w, inner.h / 2}, opaque);
  };
}

Drawing solid(Rgba colour) {
  return [=](Canvas& canvas, const Box& box) { canvas.rect(box, colour); };
}

Drawing gradient(Rgba top, Rgba bottom) {
  return [=](Canvas& canvas, const Box& box) { canvas.verticalGradient(box, top, bottom); };
}

Drawing bar(Rgba colour) {
  return [=](Canvas& canvas, const Box& box) {
    // A radius of half the side rounds the short ends fully.
    canvas.roundedBox(box, box.side() / 2, colour);
    canvas.roundedBox({box.x, box.y, box.w, box.h * 0.45f}, box.side() / 4, faded(palette::kInk, 0.25f));
  };
}

Drawing glow(Rgba colour) {
  return [=](Canvas& canvas, const Box& box) {
    constexpr int kSteps = 12;
    for (int i = 0; i < kSteps; ++i) {
      // Twelve rounded boxes, each inset a further side / 24; each adds 9 % of the colour. The
      // centre lies under all twelve and is strongest, while the outer edge lies under one. A side
      // of 120 gives insets of 0, 5, … 55.
      const float inset = box.side() / 2 * float(i) / kSteps;
      const Box ring = box.inset(inset);
      canvas.roundedBox(ring, ring.side() / 2, faded(colour, 0.09f));
    }
  };
}

Drawing socket(bool selected) {
  return [=](Canvas& canvas, const Box& box) {
    const float r = box.side() / 2 - 1;
    // A dark translucent fill, then the outer ring from r to 0.88 r, and a thin faint ring from
    // 0.66 r to 0.7 r.
    canvas.disc(box.centre(), r, faded(palette::kNight, 0.75f));
    canvas.ring(box.centre(), r, r * 0.88f, selected ? palette::kGold : faded(palette::kInk, 0.6f));
    canvas.ring(box.centre(), r * 0.7f, r * 0.66f, faded(palette::kInk, 0.25f));
  };
}

Drawing knob() {
  return [](Canvas& canvas, const Box& box) {
    canvas.roundedBox(box.inset(1), box.side() / 2 - 1, palette::kInk);
    canvas.roundedBox(box.inset(box.side() * 0.18f), box.side() * 0.32f, kHighlight);
  };
}

Drawing logo() {
  return [](Canvas& canvas, const Box& box) {
    panel(palette::kPanel)(canvas, box);
    const std::string name = "TOLVANE";
    // The letter pixel is the smaller of two fits: the name at 80 % of the box's width (measured
    // at pixel size 1 and scaled), or five rows at half the box's height.
    const float pixel = std::min(box.w * 0.8f / Canvas::textWidth(1, name), box.h * 0.5f / 5);
    // The text box is raised by 6 % of the height to leave room for the line below.
    centredText(canvas, {box.x, box.y - box.h * 0.06f, box.w, box.h}, name, pixel, palette::kGold);
    // A running line under the name.
    const float y = box.y + box.h * 0.8f;
    canvas.line({box.x + box.w * 0.2f, y}, {box.x + box.w * 0.8f, y}, box.h * 0.03f, palette::kCyan);
    canvas.disc({box.x + box.w * 0.8f, y}, box.h * 0.05f, palette::kCyan);
  };
}

Drawing cornerRibbon(Rgba colour) {
  return [=](Canvas& canvas, const Box& box) {
    // Fills the half of the box on the side of its (x + w, y) corner, with the tick in the right
    // half near that corner.
    canvas.polygon({{box.x, box.y}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}}, colour);
    drawGlyph(canvas, {box.x + box.w * 0.5f, box.y + box.h * 0.06f, box.w * 0.44f, box.h * 0.44f}, Glyph::kTick,
              palette::kInk, colour);
  };
}

Drawing itemPicture(Glyph glyph, Rgba face) {
  return [=](Canvas& canvas, const Box& box) {
    panel(face)(canvas, box);
    drawGlyph(canvas, box.square(0.66f), glyph, palette::kInk, face);
  };
}

Drawing spinner() {
  return [](Canvas& canvas, const Box& box) {
    const float r = box.side() / 2 - 1;
    constexpr int kPieces = 12;
    for (int i = 0; i < kPieces; ++i) {
      // Twelve segments with a 0.06-radian gap at each end. Alpha rises with the index from 0.15
      // to about 0.93, so the last segment is the bright head.
      const float from = 2 * kPi * float(i) / kPieces;
      canvas.arc(box.centre(), r, r * 0.7f, from + 0.06f, from + 2 * kPi / kPieces - 0.06f,
                 faded(palette::kInk, 0.15f + 0.85f * float(i) / kPieces));
    }
  };
}

Drawing blast(int frame) {
  return [=](Canvas& canvas, const Box& box) {
    // Frame 0 draws 20 % of the full radius at full alpha, and frame 9 the full radius at alpha
    // 0.2; frame 5 gives 0.64 and 0.56.
    const float grown = 0.2f + 0.8f * float(frame) / 9.0f;
    const float r = (box.side() / 2 - 1) * grown;
    const float alpha = 1.0f - 0.8f * float(frame) / 9.0f;
    canvas.disc(box.centre(), r, faded(palette::kCyan, alpha * 0.3f));
    canvas.ring(box.centre(), r, r * 0.78f, faded(palette::kCyan, alpha));
    canvas.ring(box.centre(), r * 0.6f, r * 0.5f, faded(palette::kInk, alpha));
  };
}

Drawing bonusItem(int frame, int frames, bool off) {
  return [=](Canvas& canvas, const Box& box) {
    const Rgba ink = off ? Rgba{120, 130, 150, 170} : Rgba{84, 226, 170, 255};
    // When off, the glow's colour is faded to 0, and the return below leaves out the glint.
    glow(faded(ink, off ? 0.0f : 0.7f))(canvas, box);
    drawGlyph(canvas, box.square(0.8f), Glyph::kGem, ink, shade(ink, 0.55f));
    if (off) return;
    // A glint that walks across the stone from frame to frame.
    const float at = float(frame) / float(std::max(frames, 1));
    const Box glint = {box.x + box.w * (0.2f + 0.5f * at), box.y + box.h * 0.14f, box.w * 0.3f, box.h * 0.3f};
    drawGlyph(canvas, glint, Glyph::kStar, palette::kInk, palette::kInk);
  };
}

Drawing spinningCoin(int frame, int frames, bool off) {
  return [=](Canvas& canvas, const Box& box) {
    const Rgba gold = off ? Rgba{130, 126, 112, 170} : palette::kGold;
    // The width follows |cos(π · frame / frames)|: 1 at frame 0 and 0 at the half-way frame; with
    // 8 frames, frame 2 gives 0.71. max(turn, 0.25) keeps an edge-on coin a quarter wide instead
    // of vanishing.
    const float turn = std::fabs(std::cos(kPi * float(frame) / float(std::max(frames, 1))));
    const float ry = box.side() / 2 - 1, rx = ry * std::max(turn, 0.25f);
    const Point c = box.centre();
    // Four ovals from the outside in (dark rim, face, darker ring, centre), then a vertical bar as
    // the coin's mark.
    canvas.polygon(ellipse(c, rx, ry), shade(gold, 0.62f));
    canvas.polygon(ellipse(c, rx * 0.84f, ry * 0.86f), gold);
    canvas.polygon(ellipse(c, rx * 0.6f, ry * 0.62f), shade(gold, 0.85f));
    canvas.polygon(ellipse(c, rx * 0.5f, ry * 0.52f), gold);
    canvas.rect({c.x - rx * 0.1f, c.y - ry * 0.34f, rx * 0.2f, ry * 0.68f}, shade(gold, 0.8f));
  };
}

Drawing digit(char c) {
  return [=](Canvas& canvas, const Box& box) {
    // The letter pixel is the smaller of w / 3.4 and h / 5.4: a 34 by 54 box gives 10.
    centredText(canvas, box, std::string(1, c), std::min(box.w / 3.4f, box.h / 5.4f), palette::kGold);
  };
}

}  // namespace sampledata
