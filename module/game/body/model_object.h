// The body of one Model: point masses (ModelNode) and distance constraints
// (ModelEdge) built from the body's description files, sorted into the
// lists that the physics, the contact tests, the move controller and the
// skin walk, with the named nodes the game hangs its probes and camera on.
// It is also the scene layer that carries the body's skin.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/game/base/point3d.h"
#include "module/game/body/body_description.h"
#include "module/game/body/body_triangle.h"

namespace scene2d {
class CCSprite;
class CCSpriteBatchNode;
}  // namespace scene2d

class CameraTarget;
class Detector;
class drawTriangleLayer;
class Model;
class ModelEdge;
class ModelNode;

using NodeList = std::vector<ModelNode*>;
using EdgeList = std::vector<ModelEdge*>;

// The skin's table holds this many capsules; those past it get no sprites.
constexpr size_t kMaxSkinCapsules = 200;

class ModelObject : public scene2d::CCLayer {
 public:
  // Reads every path's description, in order, then builds the nodes,
  // edges and figures and finds the named nodes; then the triangle layer
  // and the skin, and joins the parent (when there is one) at z order 200.
  // The flag and the number are not used. Names that match nothing leave
  // their element unbuilt, with a line in the log.
  ModelObject(Model* owner, const std::vector<std::string>& paths, scene2d::ccColor3B colour, scene2d::CCNode* parent,
              uint8_t flag, double number);
  // Deletes the nodes, constraints, capsules, triangles, camera target and
  // detectors, in that order; the layer part goes last.
  ~ModelObject() override;

  // How the owner lets its body go: the body leaves its parent with
  // clean-up, then the owner's reference is released.
  void dispose();

  // Slot 27: the skin's visibility (that of the cap batch).
  bool isVisible() const override;
  // Slot 75: nothing of its own; its children draw.
  void draw() override;

  // ---- look-ups (linear; never in the frame's hot paths) ----
  // The first node of that name in description order.
  ModelNode* findNode(const std::string& name) const;
  // Position of the first node of that name in the list, -1 when none.
  static int32_t indexOfNode(const NodeList& list, const std::string& name);
  ModelNode* nodeByIndex(int32_t index) const;
  // The first constraint of that name.
  ModelEdge* findEdge(const std::string& name) const;
  // The named node's position (current set) or previous position.
  const Point3D* nodePoint(const std::string& name, bool current) const;

  const BodyDescription& description() const { return description_; }
  const NodeList& nodes() const { return allNodes_; }
  const NodeList& collisibleNodes() const { return collisibleNodes_; }
  const EdgeList& edges() const { return edges_; }
  const EdgeList& constraints() const { return constraints_; }
  const EdgeList& collisibleEdges() const { return collisibleEdges_; }
  const EdgeList& capsules() const { return capsules_; }
  const std::vector<BodyTriangle>& triangles() const { return triangles_; }

  ModelNode* pivotNode() const { return pivot_; }
  ModelNode* detectorNodeH() const { return detectorNodeH_; }
  ModelNode* detectorNodeV() const { return detectorNodeV_; }
  ModelNode* comNode() const { return com_; }
  ModelNode* toe1Node() const { return toe1_; }
  ModelNode* toe2Node() const { return toe2_; }
  Detector* verticalDetector() const { return verticalDetector_.get(); }
  Detector* horizontalDetector() const { return horizontalDetector_.get(); }
  CameraTarget* cameraTarget() const { return cameraTarget_.get(); }
  const scene2d::ccColor3B& colour() const { return colour_; }
  Model* owner() const { return owner_; }

  // (-200, -200, 400, 400) for every body: a square about the origin.
  scene2d::CCRect bounds();
  // COM position minus COM previous position; zero without a COM node.
  Point3D comVelocity() const;

  // ---- the whole body ----
  // Moves every node rigidly so that the named node lies at the point at
  // rest; every velocity drops by that node's former velocity. Nothing
  // when no node has the name.
  void moveTo(const Point3D& point, const std::string& name);
  // Puts the node, position and previous position alike, at the pivot's
  // plus (-1, -1, 0). Nothing for a null node or a body without a pivot.
  void reseatOnPivot(ModelNode* node);
  // Each macro node to the weighted sum of its children, positions and
  // previous positions alike (weights as written, not normalised).
  void updateMacroNodes();
  // The vertical detector, then the horizontal one; a missing one skipped.
  void updateDetectors();

  // ---- the skin ----
  // Joins the parent at z order 200 and builds the skin: per capsule a cap
  // sprite at each end ("circle.png") and a bar between them ("rect.png"),
  // each image in one batch, in the body's colour. A skin that is not to
  // be shown yet (a human not in play) starts hidden. Without either image
  // the body stays unskinned.
  void setupSkin(scene2d::CCNode* parent);
  // Shows or hides the skin as its owner says, and while shown lays the
  // sprites along the capsules as the nodes are now.
  void updateSkin();

 private:
  friend struct ModelObjectTestAccess;
  void bindNamedNodes();
  void loadNodes();
  void loadEdges();
  void loadFigures();
  // The skin's visibility, as its owner says.
  bool skinShown() const;
  void showSkin(bool shown);

  BodyDescription description_;
  NodeList comNodes_;
  NodeList plainNodes_;
  NodeList macroNodes_;
  // Owns the nodes.
  NodeList allNodes_;
  NodeList collisibleNodes_;
  EdgeList edges_;
  EdgeList muscles_;
  // Owns the edges and muscles.
  EdgeList constraints_;
  EdgeList collisibleEdges_;
  // Owned.
  EdgeList capsules_;
  std::vector<BodyTriangle> triangles_;
  double halfSize_ = 200.0;
  scene2d::CCRect bounds_;
  ModelNode* pivot_ = nullptr;
  ModelNode* detectorNodeH_ = nullptr;
  ModelNode* detectorNodeV_ = nullptr;
  std::unique_ptr<Detector> verticalDetector_;
  std::unique_ptr<Detector> horizontalDetector_;
  ModelNode* com_ = nullptr;
  ModelNode* toe1_ = nullptr;
  ModelNode* toe2_ = nullptr;
  std::unique_ptr<CameraTarget> cameraTarget_;
  // Children of their batches.
  std::array<std::array<scene2d::CCSprite*, 3>, kMaxSkinCapsules> skin_{};
  scene2d::ccColor3B colour_;
  // Children of this layer.
  scene2d::CCSpriteBatchNode* circleBatch_ = nullptr;
  scene2d::CCSpriteBatchNode* rectangleBatch_ = nullptr;
  drawTriangleLayer* triangleLayer_ = nullptr;
  Model* owner_;
};
