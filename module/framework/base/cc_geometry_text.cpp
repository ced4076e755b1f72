/*
 * Parses property-list text of the form "{a,b}" into points and sizes, and "{{x,y},{w,h}}" into
 * rectangles, giving the zero value when the text does not match. One splitter finds the braces
 * and the single comma and returns views into the caller's text. The numbers are then read in
 * place with atof. The rectangle parser first narrows the text to the outer braces, splits it at
 * the comma after the point's own "}", and runs the splitter on each half.
 */
#include "module/framework/base/cc_geometry_text.h"

#include <cstdlib>

namespace scene2d {
namespace {

using std::string_view;

// The pair is cleared first, so every failure leaves it empty. For example, "{1,2}" gives open 0,
// close 4, inside "1,2", comma 1, first "1" and second "2". "{1,{2}}" fails because its inside is
// "1,{2", which holds a "{". "{1,2,3}" fails on the second comma.
bool splitBracedPair(string_view text, ccBracedPair& parts) {
  parts = {};
  const size_t open = text.find('{');
  const size_t close = text.find('}');
  if (open == string_view::npos || close == string_view::npos || close < open) return false;
  const string_view inside = text.substr(open + 1, close - open - 1);
  if (inside.empty() || inside.find('{') != string_view::npos) return false;
  const size_t comma = inside.find(',');
  if (comma == string_view::npos) return false;
  const string_view first = inside.substr(0, comma);
  const string_view second = inside.substr(comma + 1);
  if (first.empty() || second.empty() || second.find(',') != string_view::npos) return false;
  parts = {first, second};
  return true;
}

// Each part ends at a "," or a "}", where the C conversion stops anyway, so
// it can read the number in place.
float number(string_view part) { return float(std::atof(part.data())); }

}  // namespace

// A string_view cannot be built from a null pointer, so null is turned away here before the
// splitter sees it.
bool ccSplitBracedPair(const char* text, ccBracedPair& parts) {
  if (!text) {
    parts = {};
    return false;
  }
  return splitBracedPair(text, parts);
}

CCPoint ccPointFromText(const char* text) {
  ccBracedPair parts;
  return ccSplitBracedPair(text, parts) ? CCPoint(number(parts.first), number(parts.second)) : CCPointZero;
}

CCSize ccSizeFromText(const char* text) {
  ccBracedPair parts;
  return ccSplitBracedPair(text, parts) ? CCSize(number(parts.first), number(parts.second)) : CCSizeZero;
}

// Worked example, "{{1,2},{3,4}}": the "}"s sit at 5, 11 and 12, so close is 12 and inside is
// "{1,2},{3,4}". In inside, the first "}" is at 4 and the comma after it is at 5, which gives the
// halves "{1,2}" and "{3,4}".
CCRect ccRectFromText(const char* text) {
  if (!text) return CCRectZero;
  const string_view all(text);
  // The text between the first "{" and the third "}".
  const size_t open = all.find('{');
  size_t close = all.find('}');
  // With fewer than three "}", the search ends at npos and the text counts as malformed.
  for (int i = 1; i < 3 && close != string_view::npos; ++i) close = all.find('}', close + 1);
  if (open == string_view::npos || close == string_view::npos || close < open) return CCRectZero;
  const string_view inside = all.substr(open + 1, close - open - 1);
  // The point ends at the "," after its own "}".
  const size_t pointEnd = inside.find('}');
  // Without a closing brace for the point there is nothing to look for, so the comma is npos as
  // well.
  const size_t comma = pointEnd == string_view::npos ? pointEnd : inside.find(',', pointEnd);
  if (comma == string_view::npos) return CCRectZero;
  ccBracedPair point, size;
  if (!splitBracedPair(inside.substr(0, comma), point) || !splitBracedPair(inside.substr(comma + 1), size))
    return CCRectZero;
  return CCRect(number(point.first), number(point.second), number(size.first), number(size.second));
}

}  // namespace scene2d
