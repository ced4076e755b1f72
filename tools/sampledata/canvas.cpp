/*
 * Draws anti-aliased shapes into an RGBA byte buffer, four bytes a pixel, rows top to bottom. Each
 * shape first fills a Mask with horizontal spans, four sub-rows per pixel row. polygon finds its
 * spans from edge crossings by non-zero winding, ring and disc from the circle's chord at each
 * sub-row, and text from each lit letter cell. arc, line and roundedBox build outlines with
 * arcPoints and hand them to polygon. paint then merges each sub-row's spans, sums every pixel's
 * covered fraction and blends the colour once by it. fill and place set bytes outright.
 */
#include "tools/sampledata/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace sampledata {
namespace {

// Sub-rows sampled down each pixel row; each covered sub-row adds a quarter of the covered width
// to a pixel's coverage, so four full sub-rows make exactly 1.
constexpr int kSubRows = 4;
constexpr float kPi = 3.14159265f;

// Clamps to 0..255, then rounds to nearest by adding 0.5 before truncating: 127.6 becomes 128.
uint8_t channel(float value) { return uint8_t(std::clamp(value, 0.0f, 255.0f) + 0.5f); }

// 3 x 5 letters, rows from the top. The figure 0 leaves its corners
// blank: drawn as a full outline it reads as an empty box, the mark of a
// missing glyph, and is the letter O besides.
struct Letter {
  char c;
  const char* rows;
};
constexpr Letter kLetters[] = {
    {'A', "010101111101101"}, {'B', "110101110101110"}, {'C', "011100100100011"}, {'D', "110101101101110"},
    {'E', "111100110100111"}, {'F', "111100110100100"}, {'G', "011100101101011"}, {'H', "101101111101101"},
    {'I', "111010010010111"}, {'J', "001001001101010"}, {'K', "101101110101101"}, {'L', "100100100100111"},
    {'M', "101111111101101"}, {'N', "110101101101101"}, {'O', "111101101101111"}, {'P', "110101110100100"},
    {'Q', "010101101110011"}, {'R', "110101110101101"}, {'S', "011100010001110"}, {'T', "111010010010010"},
    {'U', "101101101101111"}, {'V', "101101101101010"}, {'W', "101101111111101"}, {'X', "101101010101101"},
    {'Y', "101101010010010"}, {'Z', "111001010100111"}, {'0', "010101101101010"}, {'1', "010110010010111"},
    {'2', "110001010100111"}, {'3', "110001010001110"}, {'4', "101101111001001"}, {'5', "111100110001110"},
    {'6', "011100111101111"}, {'7', "111001010010010"}, {'8', "111101111101111"}, {'9', "111101111001110"},
    {'_', "000000000000111"}, {'.', "000000000000010"}, {'-', "000000111000000"}, {'+', "000010111010000"},
    {'!', "010010010000010"}, {'?', "110001010000010"}, {':', "000010000010000"}, {'/', "001001010100100"},
};

// Lower case folds to upper. Each entry holds 15 characters, three a row for five rows. A
// character with no entry returns null, and text leaves its cell empty.
const char* rowsOf(char c) {
  const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  for (const Letter& letter : kLetters)
    if (letter.c == upper) return letter.rows;
  return nullptr;
}

// The corners of an arc from `from` to `to`, the ends included.
void arcPoints(std::vector<Point>& points, Point centre, float radius, float from, float to) {
  // Steps about a pixel long: the outline strays from the circle by a
  // fraction of a pixel.
  const int steps = std::max(4, int(std::fabs(to - from) * radius));
  // steps + 1 points, both ends included, at least 5 of them. A quarter turn (1.57 radians) at
  // radius 10 gives int(15.7) = 15 steps.
  for (int i = 0; i <= steps; ++i) {
    const float angle = from + (to - from) * float(i) / float(steps);
    points.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
  }
}

}  // namespace

// Alpha is kept; each colour channel is clamped, so 200 scaled by 1.5 gives 255.
Rgba shade(Rgba c, float factor) {
  return {channel(float(c.r) * factor), channel(float(c.g) * factor), channel(float(c.b) * factor), c.a};
}

// Only alpha is scaled; the colour channels pass through untouched.
Rgba faded(Rgba c, float alpha) { return {c.r, c.g, c.b, channel(float(c.a) * alpha)}; }

// Alpha is interpolated like the colours. An `at` outside 0..1 extrapolates, and channel clamps
// the result.
Rgba mix(Rgba from, Rgba to, float at) {
  auto lerp = [at](uint8_t a, uint8_t b) { return channel(float(a) + (float(b) - float(a)) * at); };
  return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

// A 20 x 10 box with share 0.5 gives a 5 x 5 square with the same centre.
Box Box::square(float share) const {
  const float s = side() * share;
  const Point c = centre();
  return {c.x - s / 2, c.y - s / 2, s, s};
}

// Per sub-row of the rows it touches, the spans the shape covers; painted
// as their union.
class Canvas::Mask {
 public:
  // Rows run from floor(top) to ceil(bottom), clamped to the picture, and last_ is never below
  // first_, so the span table is never negative-sized. For top 2.3 and bottom 5.1 the mask covers
  // rows 2 to 5 (first 2, last 6) with 16 sub-rows.
  Mask(const Canvas& canvas, float top, float bottom)
      : first_(std::clamp(int(std::floor(top)), 0, canvas.height_)),
        last_(std::clamp(int(std::ceil(bottom)), first_, canvas.height_)),
        spans_(size_t(last_ - first_) * kSubRows) {}

  int first() const { return first_; }
  int last() const { return last_; }
  // The y of sub-row `i`, counted from the first row.
  float sampleY(size_t i) const { return float(first_) + (float(i) + 0.5f) / kSubRows; }
  size_t subRows() const { return spans_.size(); }
  // Empty or reversed spans are dropped, so a ring's zero-width inner gap adds nothing.
  void add(size_t subRow, float from, float to) {
    if (to > from) spans_[subRow].push_back({from, to});
  }
  const std::vector<std::pair<float, float>>& spans(size_t subRow) const { return spans_[subRow]; }

 private:
  int first_, last_;
  std::vector<std::vector<std::pair<float, float>>> spans_;
};

// The size is computed in size_t, so large pictures do not overflow int. Every pixel starts as
// `colour`, with no blending.
Canvas::Canvas(int width, int height, Rgba colour)
    : width_(width), height_(height), rgba_(size_t(width) * size_t(height) * 4) {
  fill(0, 0, width, height, colour);
}

// No clipping: x must lie in [0, width) and y in [0, height).
Rgba Canvas::at(int x, int y) const {
  const uint8_t* p = &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Clipped to the picture; a zero or negative w or h writes nothing.
void Canvas::fill(int x, int y, int w, int h, Rgba c) {
  for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row)
    for (int col = std::max(x, 0); col < std::min(x + w, width_); ++col) {
      uint8_t* p = &rgba_[(size_t(row) * size_t(width_) + size_t(col)) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
}

// Rows outside the picture are skipped and columns are clipped. A 3-wide picture at x = 6 on an
// 8-wide canvas copies only its first two columns. Alpha is copied too.
void Canvas::place(const Canvas& picture, int x, int y) {
  for (int row = 0; row < picture.height_; ++row) {
    if (y + row < 0 || y + row >= height_) continue;
    const int from = std::max(0, -x), to = std::min(picture.width_, width_ - x);
    if (to <= from) continue;
    const auto source = picture.rgba_.begin() + (std::ptrdiff_t(row) * picture.width_ + from) * 4;
    std::copy(source, source + (to - from) * 4, rgba_.begin() + (std::ptrdiff_t(y + row) * width_ + x + from) * 4);
  }
}

// Source-over with unpremultiplied colour. The source weight is alpha times coverage, capped at 1.
// The pixel beneath keeps its alpha times what remains, and the new colour is their weighted
// average. For red at alpha 128 over opaque blue, the weights are about 0.5 each, giving r 128 and
// b 127 at alpha 255. Over a clear pixel `below` is 0, so the colour stays whole.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
  uint8_t* p = &rgba_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  const float source = float(c.a) / 255.0f * std::min(coverage, 1.0f);
  // Zero coverage returns before the division by `alpha` could reach zero.
  if (source <= 0) return;
  const float below = float(p[3]) / 255.0f * (1.0f - source);
  const float alpha = source + below;
  auto over = [&](uint8_t top, uint8_t under) { return channel((float(top) * source + float(under) * below) / alpha); };
  p[0] = over(c.r, p[0]), p[1] = over(c.g, p[1]), p[2] = over(c.b, p[2]);
  p[3] = channel(alpha * 255.0f);
}

// One coverage array is reused for every row. left and right bound the columns touched, so only
// those are blended and reset to zero for the next row.
void Canvas::paint(const Mask& mask, Rgba colour) {
  std::vector<float> coverage(static_cast<size_t>(width_));
  std::vector<std::pair<float, float>> spans;
  for (int row = mask.first(); row < mask.last(); ++row) {
    int left = width_, right = 0;
    for (int sub = 0; sub < kSubRows; ++sub) {
      spans = mask.spans(size_t(row - mask.first()) * kSubRows + size_t(sub));
      std::sort(spans.begin(), spans.end());
      // Merged so that overlapping pieces count once.
      for (size_t i = 0; i < spans.size();) {
        // Sorted spans are merged while they overlap or touch. Starts are clamped to 0 and ends to
        // the width, so shapes past either edge still count inside.
        float from = std::max(spans[i].first, 0.0f), to = spans[i].second;
        for (++i; i < spans.size() && spans[i].first <= to; ++i) to = std::max(to, spans[i].second);
        to = std::min(to, float(width_));
        // The inner loop has already moved i past this run, so skipping it cannot loop forever.
        if (to <= from) continue;
        // Each pixel gains its share of the span divided by kSubRows. A span from 2.5 to 4.0 gives
        // pixel 2 0.125 and pixel 3 0.25.
        const int a = int(from), b = std::min(int(std::ceil(to)), width_);
        left = std::min(left, a), right = std::max(right, b);
        for (int x = a; x < b; ++x)
          coverage[size_t(x)] += (std::min(to, float(x + 1)) - std::max(from, float(x))) / kSubRows;
      }
    }
    for (int x = left; x < right; ++x) {
      blend(x, row, colour, coverage[size_t(x)]);
      coverage[size_t(x)] = 0;
    }
  }
}

// The box edges are truncated to whole pixels and clipped.
void Canvas::verticalGradient(const Box& box, Rgba top, Rgba bottom) {
  const int y0 = std::max(int(box.y), 0), y1 = std::min(int(box.y + box.h), height_);
  const int x0 = std::max(int(box.x), 0), x1 = std::min(int(box.x + box.w), width_);
  for (int y = y0; y < y1; ++y) {
    // The top row gets `top` and the row at box.y + box.h - 1 gets `bottom`. For y 0 and h 11, row
    // 5 sits at 0.5. A box one pixel high or less takes `top`.
    const Rgba colour = mix(top, bottom, box.h > 1 ? (float(y) - box.y) / (box.h - 1) : 0.0f);
    for (int x = x0; x < x1; ++x) blend(x, y, colour, 1.0f);
  }
}

void Canvas::rect(const Box& box, Rgba colour) {
  // Drawn as a polygon, so edges off the pixel grid are smoothed.
  polygon({{box.x, box.y}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}}, colour);
}

// Fewer than three corners draw nothing; the last corner joins back to the first.
void Canvas::polygon(const std::vector<Point>& corners, Rgba colour) {
  if (corners.size() < 3) return;
  float top = corners[0].y, bottom = corners[0].y;
  for (const Point& p : corners) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  Mask mask(*this, top, bottom);
  std::vector<std::pair<float, int>> crossings;
  for (size_t i = 0; i < mask.subRows(); ++i) {
    const float y = mask.sampleY(i);
    crossings.clear();
    for (size_t e = 0; e < corners.size(); ++e) {
      const Point a = corners[e], b = corners[(e + 1) % corners.size()];
      // Half-open test: a vertex shared by two edges counts once, and horizontal edges never
      // cross.
      if ((a.y <= y) == (b.y <= y)) continue;
      // The x where the edge meets this sub-row, with +1 for a downward edge and -1 for an upward
      // one.
      crossings.push_back({a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x), a.y < b.y ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    // Between neighbouring sorted crossings, any non-zero running total is inside. A square traced
    // either way gives +1 or -1, so both fill alike.
    for (size_t c = 0; c + 1 < crossings.size(); ++c) {
      winding += crossings[c].second;
      if (winding != 0) mask.add(i, crossings[c].first, crossings[c + 1].first);
    }
  }
  paint(mask, colour);
}

// With inner 0, `near` is always 0, so each sub-row's two spans meet at the centre and merge in
// paint.
void Canvas::disc(Point centre, float radius, Rgba colour) { ring(centre, radius, 0, colour); }

// At height dy from the centre the outer half-chord is sqrt(outer² - dy²), and the inner one is
// used only while |dy| < inner. For outer 10, inner 6 and dy 0, the spans are cx-10..cx-6 and
// cx+6..cx+10.
void Canvas::ring(Point centre, float outer, float inner, Rgba colour) {
  Mask mask(*this, centre.y - outer, centre.y + outer);
  for (size_t i = 0; i < mask.subRows(); ++i) {
    const float dy = mask.sampleY(i) - centre.y;
    if (std::fabs(dy) >= outer) continue;
    const float far = std::sqrt(outer * outer - dy * dy);
    const float near = std::fabs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : 0.0f;
    mask.add(i, centre.x - far, centre.x - near);
    mask.add(i, centre.x + near, centre.x + far);
  }
  paint(mask, colour);
}

// The outer arc runs forward and the inner arc back, so polygon closes them into one band. An
// inner radius of 0 makes a wedge to the centre.
void Canvas::arc(Point centre, float outer, float inner, float from, float to, Rgba colour) {
  std::vector<Point> points;
  arcPoints(points, centre, outer, from, to);
  arcPoints(points, centre, inner, to, from);
  polygon(points, colour);
}

// A half circle around b, facing along the line, and the opposite half around a. Joined, they make
// the band and both caps. At zero length the angle is 0 and the halves form a full disc.
void Canvas::line(Point a, Point b, float width, Rgba colour) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float r = width / 2;
  // The band and its two round ends as one outline.
  const float angle = length > 0 ? std::atan2(dy, dx) : 0.0f;
  std::vector<Point> points;
  arcPoints(points, b, r, angle - kPi / 2, angle + kPi / 2);
  arcPoints(points, a, r, angle + kPi / 2, angle + 3 * kPi / 2);
  polygon(points, colour);
}

// The radius is capped at half of each side, so opposite corner arcs never cross. The quarter arcs
// run clockwise from the top right, and polygon's closing edges supply the straight sides.
void Canvas::roundedBox(const Box& box, float radius, Rgba colour) {
  const float r = std::min({radius, box.w / 2, box.h / 2});
  const float right = box.x + box.w - r, bottom = box.y + box.h - r;
  std::vector<Point> points;
  arcPoints(points, {right, box.y + r}, r, -kPi / 2, 0);
  arcPoints(points, {right, bottom}, r, 0, kPi / 2);
  arcPoints(points, {box.x + r, bottom}, r, kPi / 2, kPi);
  arcPoints(points, {box.x + r, box.y + r}, r, kPi, 3 * kPi / 2);
  polygon(points, colour);
}

// Three cells a character plus a one-cell gap, with no gap after the last: "ABC" at 2 pixels is
// (12 - 1) × 2 = 22.
float Canvas::textWidth(float pixel, const std::string& text) {
  return text.empty() ? 0.0f : (float(text.size()) * 4 - 1) * pixel;
}

// Each sub-row maps to a letter row by dividing its offset by `pixel`. Every lit cell adds a span
// `pixel` wide, and every character advances four cells whether or not it has a letter.
float Canvas::text(Point at, float pixel, const std::string& text, Rgba colour) {
  Mask mask(*this, at.y, at.y + 5 * pixel);
  for (size_t i = 0; i < mask.subRows(); ++i) {
    const int row = int((mask.sampleY(i) - at.y) / pixel);
    if (row < 0 || row >= 5) continue;
    for (size_t n = 0; n < text.size(); ++n)
      if (const char* rows = rowsOf(text[n]))
        for (int col = 0; col < 3; ++col)
          if (rows[row * 3 + col] == '1') {
            const float left = at.x + (float(n) * 4 + float(col)) * pixel;
            mask.add(i, left, left + pixel);
          }
  }
  paint(mask, colour);
  return textWidth(pixel, text);
}

// Needs room for one letter with its margins.
void Canvas::label(int x, int y, int w, int h, const std::string& name) {
  if (w < 7 || h < 9) return;
  // A dark backing so the letters show on any picture, as many letters a
  // line as fit, from the top left.
  const int perLine = (w - 4) / 4;
  // Limited by the name's length and by the height, at 6 pixels a line. For a 64 x 32 picture
  // named "NAME": 15 a line, min(1, 4) = 1 line, 4 shown, and a 17 x 7 backing.
  const int lines = std::min((int(name.size()) + perLine - 1) / perLine, (h - 3) / 6);
  const int shown = std::min(int(name.size()), lines * perLine);
  rect({float(x + 1), float(y + 1), float(std::min(shown, perLine) * 4 + 1), float(lines * 6 + 1)}, {0, 0, 0, 160});
  for (int line = 0; line < lines; ++line)
    text({float(x + 2), float(y + 2 + line * 6)}, 1, name.substr(size_t(line * perLine), size_t(perLine)),
         {255, 255, 255, 255});
}

}  // namespace sampledata
