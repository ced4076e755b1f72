#include "module/game/screens/gameplay/layer_to_point.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_draw_primitives.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"

using namespace scene2d;

namespace {

// Body space has y downwards.
CCPoint onScreen(const Point3D& p, float height) { return CCPoint(float(p.x), height - float(p.y)); }

struct NodeMark {
  const char* name;
  float r, g, b;
};
// The detectors in their own colours; the camera node in white.
constexpr NodeMark kMarks[] = {
    {"DetectorH", 0.0f, 1.0f, 0.0f},
    {"DetectorV", 0.0f, 0.5f, 1.0f},
    {"Camera", 1.0f, 1.0f, 1.0f},
};

}  // namespace

void layerToPoint::draw() {
  if (!body_ || !body_->body()) return;
  const float height = CCDirector::shared()->getWinSize().height;
  ccSetDrawColor(1.0f, 0.0f, 0.0f, 1.0f);
  // Three pixels wide: the line and one beside it on each side.
  for (const ModelEdge* capsule : body_->body()->capsules()) {
    const CCPoint from = onScreen(capsule->firstNode()->position(), height);
    const CCPoint to = onScreen(capsule->secondNode()->position(), height);
    for (float d : {-1.0f, 0.0f, 1.0f}) ccDrawLine(CCPoint(from.x, from.y + d), CCPoint(to.x, to.y + d));
  }
  // Ten-pixel points: filled squares about the node.
  for (const NodeMark& mark : kMarks)
    if (const ModelNode* node = body_->body()->findNode(mark.name)) {
      const CCPoint at = onScreen(node->position(), height);
      const CCPoint square[] = {{at.x - 5, at.y - 5}, {at.x + 5, at.y - 5}, {at.x + 5, at.y + 5}, {at.x - 5, at.y + 5}};
      ccDrawFilledPolygon(square, 4, ccColor4F{mark.r, mark.g, mark.b, 1.0f});
    }
}
