/*
 * Paints the sample world's pictures as Drawing closures that draw into a Canvas within a given
 * Box. Each public function captures its palette, seed or frame by value and returns a lambda.
 * Composite pictures such as scene and nightSkyline call other Drawings in sequence, so later
 * calls paint over earlier ones. All randomness comes from a Dice made inside each lambda, so
 * every call of the same Drawing rolls the same numbers. paletteOf maps a location code to one of
 * three fixed palettes.
 */
#include "tools/sampledata/scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sampledata {
namespace {

constexpr float kPi = 3.14159265f;

// A small fixed sequence of numbers in [0, 1): the same skyline every run.
class Dice {
 public:
  // The seed is multiplied by a large odd constant and offset by one, so neighbouring seeds start
  // far apart; seed 0 starts at state 1.
  explicit Dice(unsigned seed) : state_(seed * 2654435761u + 1u) {}
  float roll() {
    // Linear congruential step, wrapping modulo 2^32 through unsigned overflow.
    state_ = state_ * 1664525u + 1013904223u;
    // Keeps the top 24 bits and divides by 2^24, so the result is exact in a float and below 1:
    // state 0xFFFFFFFF gives 16777215/16777216.
    return float(state_ >> 8) / float(1u << 24);
  }
  // Uses one roll and maps it into [low, high).
  float between(float low, float high) { return low + (high - low) * roll(); }

 private:
  unsigned state_;
};

// A building's face: the roof edge on top, the windows in a grid, some lit.
void building(Canvas& canvas, const Box& box, const Palette& colours, Rgba body, float window, Dice& dice) {
  // Draws the body, the roof edge over its top, then the window rows. Each window uses one roll,
  // so every later roll from the same Dice depends on how many windows came before.
  canvas.rect(box, body);
  // The roof edge is 5% of the height, at most 0.9 of a window and at least 2: h=200, window=4
  // gives min(10, 3.6) = 3.6.
  const float edge = std::max(2.0f, std::min(box.h * 0.05f, window * 0.9f));
  canvas.rect({box.x, box.y, box.w, edge}, colours.roof);
  const float step = window * 1.9f;
  // With w=100 and window=4, step is 7.6 and columns is int(96/7.6) = 12.
  const int columns = int((box.w - window) / step);
  // A building too narrow for one column keeps only its body and roof edge.
  if (columns < 1) return;
  // Centres the grid, whose width is columns*step less the trailing gap (step-window): (100 - 91.2
  // + 3.6)/2 = 6.2 on each side.
  const float margin = (box.w - float(columns) * step + (step - window)) / 2;
  // Rows start one window below the roof edge and are 1.15 steps apart.
  for (float y = box.y + edge + window; y + window < box.y + box.h; y += step * 1.15f)
    for (int c = 0; c < columns; ++c) {
      // About 60% of windows are lit; unlit ones are the body colour shaded by 0.7.
      const bool lit = dice.roll() < 0.6f;
      canvas.rect({box.x + margin + float(c) * step, y, window, window * 1.15f},
                  lit ? colours.window : shade(body, 0.7f));
    }
}

// The coordinates are fractions of the box: 0 is its left or top edge, 1 its right or bottom edge.
void line(Canvas& canvas, const Box& box, float x0, float y0, float x1, float y1, float width, Rgba colour) {
  canvas.line({box.x + x0 * box.w, box.y + y0 * box.h}, {box.x + x1 * box.w, box.y + y1 * box.h}, width, colour);
}

// The roof-top face colour, shared by roofTop so its grey matches the floors the run draws below
// it.
constexpr Rgba kConcrete{166, 166, 166, 255};

// Fields in order: skyTop, skyBottom, building, roof, window, accent.
constexpr Palette kDowntown{{38, 48, 104, 255}, {238, 142, 92, 255},  {46, 52, 82, 255},
                            {24, 28, 46, 255},  {255, 212, 120, 255}, {255, 92, 140, 255}};
constexpr Palette kConstruction{{88, 148, 210, 255}, {206, 228, 240, 255}, {118, 104, 92, 255},
                                {70, 60, 52, 255},   {64, 76, 90, 255},    {236, 146, 38, 255}};
constexpr Palette kTechpark{{10, 16, 42, 255}, {34, 86, 116, 255},   {30, 46, 70, 255},
                            {14, 22, 36, 255}, {110, 214, 240, 255}, {90, 240, 160, 255}};

}  // namespace

// Any other code, the empty string included, gets the downtown palette.
const Palette& paletteOf(const std::string& code) {
  if (code == "cn") return kConstruction;
  if (code == "tp") return kTechpark;
  return kDowntown;
}

Drawing skyline(const Palette& colours, unsigned seed) {
  // Capturing by copy copies the Palette itself, so the Drawing stays usable after the caller's
  // palette is gone.
  return [=](Canvas& canvas, const Box& box) {
    canvas.verticalGradient(box, colours.skyTop, colours.skyBottom);
    // Made inside the lambda, so every call restarts at the seed and repaints the same skyline.
    Dice dice(seed);
    // The far row paler, as through haze; then the near row.
    for (const float depth : {0.5f, 0.0f}) {
      const Rgba body = mix(colours.building, colours.skyBottom, depth);
      // The hazed roof and window colours go to building, while the sky colours and accent stay
      // unchanged.
      const Palette hazed{colours.skyTop,
                          colours.skyBottom,
                          body,
                          mix(colours.roof, colours.skyBottom, depth),
                          mix(colours.window, colours.skyBottom, depth),
                          colours.accent};
      // Starts 2% left of the box, so no gap shows at the left edge. The last building may
      // overhang the right edge. Each step advances 6% to 16% of the width, so a row holds between
      // 7 and 17 buildings.
      for (float x = box.x - box.w * 0.02f; x < box.x + box.w;) {
        const float w = box.w * dice.between(0.06f, 0.13f);
        // The far row is taller (30–62%) than the near row (16–42%), so it shows above the near
        // one.
        const float h = box.h * (depth > 0 ? dice.between(0.3f, 0.62f) : dice.between(0.16f, 0.42f));
        // Windows are 0.6% of the box width, at least 1.5.
        building(canvas, {x, box.y + box.h - h, w, h}, hazed, body, std::max(1.5f, box.w * 0.006f), dice);
        x += w + box.w * dice.between(0.0f, 0.03f);
      }
    }
  };
}

Drawing nightSkyline(const Palette& colours, unsigned seed, int grain) {
  // The skyline Drawing is made once, outside the lambda, and reused on every call.
  const Drawing city = skyline(colours, seed);
  return [=](Canvas& canvas, const Box& box) {
    // Seed plus one, so the stars do not follow the same roll sequence that lays out the
    // buildings.
    Dice dice(seed + 1);
    // Stars first, so that the buildings stand in front of them.
    canvas.verticalGradient(box, colours.skyTop, colours.skyBottom);
    // 900 stars, all in the top 70% of the box.
    for (int i = 0; i < 900; ++i) {
      const Point at{box.x + box.w * dice.roll(), box.y + box.h * 0.7f * dice.roll()};
      canvas.disc(at, dice.between(0.6f, 1.8f), faded({255, 255, 255, 255}, dice.between(0.3f, 0.9f)));
    }
    // The skyline goes onto its own transparent canvas, so the loop below can choose, pixel by
    // pixel, between it and the starry canvas.
    Canvas buildings(canvas.width(), canvas.height(), {0, 0, 0, 0});
    city(buildings, box);
    // Covers the whole canvas rather than only the box, and makes every pixel opaque.
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) {
        Rgba c = buildings.at(x, y);
        // The skyline's own sky is its gradient: keep the stars there.
        if (y < int(box.y + box.h * 0.38f)) c = canvas.at(x, y);
        // Adds an integer offset from -grain to grain: for grain 3 the truncated product is 0 to
        // 6, less 3. With grain 0 the value is unchanged. The result is clamped to 0..255. Each
        // channel takes its own roll, three rolls per pixel.
        const auto jitter = [&](uint8_t v) {
          const int n = v + int(dice.roll() * float(2 * grain + 1)) - grain;
          return uint8_t(std::clamp(n, 0, 255));
        };
        canvas.fill(x, y, 1, 1, {jitter(c.r), jitter(c.g), jitter(c.b), 255});
      }
  };
}

Drawing roofTop(const Palette& colours) {
  return [=](Canvas& canvas, const Box& box) {
    // The fixed seed 7 lights the same windows on every roof.
    Dice dice(7);
    // The run draws the building's lower floors in plain grey below the
    // roof: its face is that grey so the two meet without a seam.
    building(canvas, box, colours, kConcrete, box.h * 0.12f, dice);
    // The top 16% is repainted in the roof colour, then a 4% strip on its top edge is shaded
    // lighter.
    canvas.rect({box.x, box.y, box.w, box.h * 0.16f}, colours.roof);
    canvas.rect({box.x, box.y, box.w, box.h * 0.04f}, shade(kConcrete, 1.3f));
  };
}

Drawing brickWall(const Palette& colours) {
  return [=](Canvas& canvas, const Box& box) {
    // The brick colour is a fixed red-brown blended with the palette's building colour.
    const Rgba brick = mix({156, 74, 52, 255}, colours.building, 0.25f);
    // This lighter fill shows through the 1-pixel gaps as mortar.
    canvas.rect(box, shade(brick, 1.5f));
    // Bricks are a quarter of the box width tall, at least 4, and half the width long, so two fit
    // in each row. Odd rows shift left by a quarter width to stagger the joints.
    const float height = std::max(4.0f, box.w / 4);
    int row = 0;
    for (float y = box.y; y < box.y + box.h; y += height, ++row)
      for (float x = box.x - (row % 2 ? box.w / 4 : 0); x < box.x + box.w; x += box.w / 2) {
        // Clips each brick to the box and leaves a 1-pixel gap at each end: with w=40, odd rows
        // start at x-10, and the first brick is cut to run from box.x to box.x+9.
        const float left = std::max(x + 1, box.x), right = std::min(x + box.w / 2 - 1, box.x + box.w);
        const float bottom = std::min(y + height - 1, box.y + box.h);
        // Rows 0, 3, 6 and so on are darker (0.88).
        canvas.rect({left, y + 1, right - left, bottom - y - 1}, shade(brick, row % 3 ? 1.0f : 0.88f));
      }
    canvas.rect({box.x, box.y, box.w, std::max(2.0f, box.h * 0.05f)}, colours.roof);
  };
}

Drawing wallEnd(const Palette& colours) {
  return [=](Canvas& canvas, const Box& box) {
    // A roof-colour fill with a lighter vertical band from 35% to 55% of the width.
    canvas.rect(box, colours.roof);
    canvas.rect({box.x + box.w * 0.35f, box.y, box.w * 0.2f, box.h}, shade(colours.building, 1.5f));
  };
}

Drawing finishPole() {
  return [](Canvas& canvas, const Box& box) {
    // The pole spans 10%–18% of the width.
    canvas.rect({box.x + box.w * 0.1f, box.y, box.w * 0.08f, box.h}, {210, 214, 222, 255});
    constexpr int kColumns = 6, kRows = 4;
    // Six square cells across 72% of the width, so the flag ends at 90% and is 0.48 of the width
    // tall whatever the box height. Cell (0,0) is white.
    const float cell = box.w * 0.72f / kColumns;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        canvas.rect({box.x + box.w * 0.18f + float(c) * cell, box.y + box.h * 0.03f + float(r) * cell, cell, cell},
                    (r + c) % 2 ? Rgba{20, 20, 24, 255} : Rgba{250, 250, 250, 255});
  };
}

Drawing ramp(const Palette& colours) {
  return [=](Canvas& canvas, const Box& box) {
    // A right triangle from the bottom-left corner to the top-right corner, with an accent line
    // inset 2 pixels along its slope.
    canvas.polygon({{box.x, box.y + box.h}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}},
                   shade(colours.building, 1.3f));
    canvas.line({box.x + 2, box.y + box.h - 2}, {box.x + box.w - 2, box.y + 2}, std::max(2.0f, box.h * 0.08f),
                colours.accent);
  };
}

Drawing lift() {
  return [](Canvas& canvas, const Box& box) {
    const Rgba yellow{246, 196, 40, 255};
    canvas.rect(box, yellow);
    // Each stripe is a parallelogram one box-height wide, half of it dark. Starting one height
    // left of the box brings the first stripe in from the left. Its corners are clamped to the box
    // edges.
    for (float x = box.x - box.h; x < box.x + box.w; x += box.h)
      canvas.polygon({{std::max(x, box.x), box.y + box.h},
                      {std::min(x + box.h * 0.5f, box.x + box.w), box.y + box.h},
                      {std::min(x + box.h, box.x + box.w), box.y},
                      {std::min(x + box.h * 0.5f, box.x + box.w), box.y}},
                     {30, 30, 34, 255});
    // A light top 15%, painted after the stripes so it covers them.
    canvas.rect({box.x, box.y, box.w, box.h * 0.15f}, {220, 224, 230, 255});
  };
}

Drawing streetLamp(const Palette& colours) {
  return [=](Canvas& canvas, const Box& box) {
    const Rgba metal = shade(colours.roof, 1.6f);
    // Pole centre at 30% of the width. The arm runs from it to 68%, and the lamp head sits at
    // 50%–78%. The arm and head sizes scale with the width only.
    const float cx = box.x + box.w * 0.3f;
    // The light's cone first, the lamp over it.
    canvas.polygon({{box.x + box.w * 0.62f, box.y + box.h * 0.09f},
                    {box.x + box.w, box.y + box.h},
                    {box.x + box.w * 0.05f, box.y + box.h}},
                   faded(colours.window, 0.14f));
    canvas.rect({cx - box.w * 0.05f, box.y + box.h * 0.05f, box.w * 0.1f, box.h * 0.95f}, metal);
    canvas.rect({cx, box.y + box.h * 0.05f, box.w * 0.38f, box.w * 0.08f}, metal);
    canvas.roundedBox({box.x + box.w * 0.5f, box.y + box.h * 0.055f, box.w * 0.28f, box.w * 0.16f}, box.w * 0.06f,
                      colours.window);
  };
}

Drawing jumpSign(const Palette& colours) {
  return [=](Canvas& canvas, const Box& box) {
    // The post fills the lower half, and the board drawn after it over the top 62% covers its
    // upper end.
    canvas.rect({box.x + box.w * 0.46f, box.y + box.h * 0.5f, box.w * 0.08f, box.h * 0.5f}, shade(colours.roof, 1.6f));
    badge(Glyph::kArrowUp, colours.accent)(canvas, {box.x, box.y, box.w, box.h * 0.62f});
  };
}

Drawing neonSign(const Palette& colours, int frame) {
  return [=](Canvas& canvas, const Box& box) {
    // Frame 1 dims the light to 0.45 and frame 2 adds a glow. Any other frame value draws the
    // plain sign.
    const Rgba light = frame == 1 ? shade(colours.accent, 0.45f) : colours.accent;
    canvas.roundedBox(box, box.h * 0.2f, light);
    canvas.roundedBox(box.inset(std::max(2.0f, box.h * 0.06f)), box.h * 0.16f, {20, 16, 34, 255});
    // Picks the text pixel size so "RUN" fits 70% of the width and five pixel rows fit half the
    // height.
    const float pixel = std::min(box.w * 0.7f / Canvas::textWidth(1, "RUN"), box.h * 0.5f / 5);
    const float width = Canvas::textWidth(pixel, "RUN");
    // The 2.5-pixel upward offset centres text five pixels tall, matching the division by 5 above.
    canvas.text({box.centre().x - width / 2, box.centre().y - 2.5f * pixel}, pixel, "RUN", light);
    if (frame == 2) glow(faded(light, 0.5f))(canvas, box);
  };
}

Drawing wavingFlag(int frame) {
  return [=](Canvas& canvas, const Box& box) {
    canvas.rect({box.x + box.w * 0.08f, box.y, box.w * 0.1f, box.h}, {210, 214, 222, 255});
    std::vector<Point> outline;
    // A quarter turn per frame, so frames 0 to 3 cover one full period and frame 4 would repeat
    // frame 0.
    const float phase = float(frame) * kPi / 2;
    constexpr int kSteps = 8;
    // Nine points along the top edge at 6% and nine along the bottom at 44%, both moved by the
    // same sine, so the flag keeps its height. The bottom edge runs right to left, so the outline
    // closes without crossing itself.
    for (int i = 0; i <= kSteps; ++i) {
      const float t = float(i) / kSteps;
      outline.push_back(
          {box.x + box.w * (0.18f + 0.78f * t), box.y + box.h * (0.06f + 0.05f * std::sin(phase + t * 5))});
    }
    for (int i = kSteps; i >= 0; --i) {
      const float t = float(i) / kSteps;
      outline.push_back(
          {box.x + box.w * (0.18f + 0.78f * t), box.y + box.h * (0.44f + 0.05f * std::sin(phase + t * 5))});
    }
    canvas.polygon(outline, {232, 56, 64, 255});
  };
}

Drawing sparks(int frame) {
  return [=](Canvas& canvas, const Box& box) {
    // Seeded by frame plus 11, so each frame has its own fixed pattern.
    Dice dice(unsigned(frame) + 11u);
    for (int i = 0; i < 6; ++i) {
      const Point at{box.x + box.w * dice.between(0.15f, 0.85f), box.y + box.h * dice.between(0.1f, 0.9f)};
      const float size = box.w * dice.between(0.06f, 0.14f);
      // Six discs, with even ones pale yellow and odd ones gold.
      canvas.disc(at, size, i % 2 ? palette::kGold : Rgba{255, 244, 200, 255});
    }
  };
}

Drawing runnerFigure(Rgba colour) {
  return [=](Canvas& canvas, const Box& box) {
    // A box 0.9 of the height wide, centred horizontally, so the figure's proportions depend only
    // on the height. The line coordinates below are fractions of it, running from the head disc
    // down through the torso to the arms and legs.
    const Box unit{box.centre().x - box.h * 0.45f, box.y, box.h * 0.9f, box.h};
    const float width = box.h * 0.08f;
    canvas.disc({unit.x + unit.w * 0.6f, unit.y + unit.h * 0.11f}, box.h * 0.085f, colour);
    line(canvas, unit, 0.55f, 0.24f, 0.45f, 0.55f, width * 1.3f, colour);
    line(canvas, unit, 0.52f, 0.3f, 0.72f, 0.42f, width, colour);
    line(canvas, unit, 0.72f, 0.42f, 0.84f, 0.3f, width, colour);
    line(canvas, unit, 0.52f, 0.3f, 0.32f, 0.38f, width, colour);
    line(canvas, unit, 0.32f, 0.38f, 0.24f, 0.52f, width, colour);
    line(canvas, unit, 0.45f, 0.55f, 0.66f, 0.72f, width, colour);
    line(canvas, unit, 0.66f, 0.72f, 0.62f, 0.95f, width, colour);
    line(canvas, unit, 0.45f, 0.55f, 0.3f, 0.75f, width, colour);
    line(canvas, unit, 0.3f, 0.75f, 0.1f, 0.8f, width, colour);
  };
}

Drawing runnerBadge() {
  return [](Canvas& canvas, const Box& box) {
    badge(Glyph::kNone, palette::kFace)(canvas, box);
    // The figure is drawn over a badge with no glyph.
    runnerFigure(palette::kInk)(canvas, box.square(0.62f));
  };
}

Drawing scene(const Palette& colours, unsigned seed) {
  return [=](Canvas& canvas, const Box& box) {
    skyline(colours, seed)(canvas, box);
    // The roof starts 76% down, and the skyline under it is covered by the roof.
    const float roof = box.y + box.h * 0.76f;
    roofTop(colours)(canvas, {box.x, roof, box.w, box.y + box.h - roof});
    // The location selection writes the location's name in light blue
    // across the roof: the roof lies in the building's shade, dark enough
    // for that text to read.
    canvas.rect({box.x, roof, box.w, box.y + box.h - roof}, faded(palette::kNight, 0.8f));
    // The runner is 32% of the box height, its box ending on the roof line, and spans 30%–50% of
    // the width.
    runnerFigure(colours.accent)(canvas, {box.x + box.w * 0.3f, roof - box.h * 0.32f, box.w * 0.2f, box.h * 0.32f});
  };
}

}  // namespace sampledata
