/*
 * Reads one placement element's attributes into the fields. Delta and box values fall back to the
 * unset value when absent, while the In and Out points become empty optionals when their X
 * attribute is missing. The box rectangle is built only when BoxX is set.
 */
#include "module/game/world/buildings/layer_placement.h"

#include "module/game/base/unset_value.h"
#include "module/game/base/xml_attributes.h"

namespace {

// (X, Y) when the element has the X attribute; Y reads 0 when missing.
std::optional<Point3D> optionalPoint(const pugi::xml_node& element, const char* x, const char* y) {
  const pugi::xml_attribute xAttribute = element.attribute(x);
  // Only the X attribute decides whether the point exists; Y is read whether or not it is present.
  if (!xAttribute) return std::nullopt;
  Point3D point;
  point.setXY(readFloat(xAttribute), readFloat(element.attribute(y)));
  return point;
}

}  // namespace

LayerPlacement::LayerPlacement(const pugi::xml_node& element)
    : deltaX(readFloat(element.attribute("DeltaX"), kUnsetFloat)),
      deltaY(readFloat(element.attribute("DeltaY"), kUnsetFloat)),
      boxX(readFloat(element.attribute("BoxX"), kUnsetFloat)),
      boxY(readFloat(element.attribute("BoxY"), kUnsetFloat)),
      boxWidth(readFloat(element.attribute("BoxWidth"), kUnsetFloat)),
      boxHeight(readFloat(element.attribute("BoxHeight"), kUnsetFloat)),
      inPoint_(optionalPoint(element, "InX", "InY")),
      outPoint_(optionalPoint(element, "OutX", "OutY")),
      element_(element),
      name_(element.name()) {
  // Only BoxX is tested, so BoxY, BoxWidth and BoxHeight go into the rectangle as read, unset
  // value included.
  if (!isUnsetValue(boxX)) box_ = scene2d::CCRect(boxX, boxY, boxWidth, boxHeight);
}

Point3D LayerPlacement::delta() const {
  Point3D point;
  // There is no unset check here, so a missing DeltaX or DeltaY reaches the point as the unset
  // value.
  point.setXY(deltaX, deltaY);
  return point;
}
