/*
 * Fills each of a body's triangles in the body's colour, drawing every node's position at a screen
 * point whose y is flipped against the window height.
 */
#include "module/game/body/draw_triangle_layer.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_draw_primitives.h"
#include "module/game/body/model_node.h"

drawTriangleLayer::drawTriangleLayer(const std::vector<BodyTriangle>* triangles, const EdgeList* capsules,
                                     scene2d::ccColor3B colour)
    : triangles_(triangles), capsules_(capsules), colour_(colour) {}

void drawTriangleLayer::draw() {
  if (!triangles_) return;
  // Colour bytes scaled to 0..1 with full alpha.
  const scene2d::ccColor4F colour{colour_.r / 255.0f, colour_.g / 255.0f, colour_.b / 255.0f, 1.0f};
  const float height = scene2d::CCDirector::shared()->getWinSize().height;
  // In a window 480 high, a node at y 20 is drawn at screen y 460.
  auto screen = [height](const ModelNode* node) {
    return scene2d::CCPoint(float(node->position().x), float(height - node->position().y));
  };
  for (const BodyTriangle& triangle : *triangles_) {
    const scene2d::CCPoint points[3] = {screen(triangle.node1), screen(triangle.node2), screen(triangle.node3)};
    scene2d::ccDrawFilledPolygon(points, 3, colour);
  }
}
