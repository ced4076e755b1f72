/*
 * Builds and runs the body. The constructor loads every description, then bindNamedNodes builds
 * nodes, then edges, then figures; each stage resolves names only among what earlier stages built,
 * so that order is required. allNodes_, constraints_ and capsules_ own their objects, and the
 * destructor deletes them. The typed and collisible lists only alias those objects. After loading,
 * the named nodes are found, and they feed the detectors and the camera target. Look-ups are
 * linear scans, and the whole-body operations move positions and previous positions together.
 */
#include "module/game/body/model_object.h"

#include "module/framework/base/cc_log.h"
#include "module/game/body/detector.h"
#include "module/game/body/draw_triangle_layer.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/body/camera_target.h"

using scene2d::ccLog;

ModelObject::ModelObject(Model* owner, const std::vector<std::string>& paths, scene2d::ccColor3B colour,
                         scene2d::CCNode* parent, uint8_t flag, double number)
    : colour_(colour), owner_(owner) {
  // The paths load in order into one description, so a capsule in a later file can name an edge
  // built from an earlier one.
  for (const std::string& path : paths) description_.load(path);
  halfSize_ = 200.0;
  bindNamedNodes();
  triangleLayer_ = new drawTriangleLayer(&triangles_, &capsules_, colour_);
  triangleLayer_->init();
  triangleLayer_->autorelease();
  addChildZ(triangleLayer_, 200);
  setupSkin(parent);
}

ModelObject::~ModelObject() {
  // Only the owning lists are deleted; the typed and collisible lists point into allNodes_ and
  // constraints_, and their entries must not be deleted again.
  for (ModelNode* node : allNodes_) delete node;
  for (ModelEdge* edge : constraints_) delete edge;
  for (ModelEdge* capsule : capsules_) delete capsule;
  triangles_.clear();
  cameraTarget_.reset();
  horizontalDetector_.reset();
  verticalDetector_.reset();
}

void ModelObject::dispose() {
  removeFromParentCleanup(true);
  release();
}

void ModelObject::draw() {}

void ModelObject::bindNamedNodes() {
  // Edges resolve node names and figures resolve edge and node names, so each loader must run
  // after the one that builds what it looks up.
  loadNodes();
  loadEdges();
  loadFigures();
  pivot_ = findNode("NPivot");
  detectorNodeH_ = findNode("DetectorH");
  detectorNodeV_ = findNode("DetectorV");
  com_ = findNode("COM");
  toe1_ = findNode("NToe_1");
  toe2_ = findNode("NToe_2");
  if (detectorNodeV_) verticalDetector_ = std::make_unique<Detector>(detectorNodeV_, "vertical");
  if (detectorNodeH_) horizontalDetector_ = std::make_unique<Detector>(detectorNodeH_, "horizontal");
  // The camera target is created even without a Camera node; in that case it is initialised with a
  // null node.
  cameraTarget_ = std::make_unique<CameraTarget>();
  cameraTarget_->init(findNode("Camera"), false);
}

void ModelObject::loadNodes() {
  const std::vector<NodeDescription>& records = description_.nodes();
  for (size_t i = 0; i < records.size(); ++i) {
    const NodeDescription& record = records[i];
    const Point3D at{record.x, record.y, record.z};
    std::unique_ptr<MacroNodeData> macro;
    // Only MacroNode records get macro data. Their child names resolve in the second loop, after
    // every node exists, so a child may come later in the file.
    if (record.type == "MacroNode") macro = std::make_unique<MacroNodeData>(record.childNames, record.childWeights);
    auto* node = new ModelNode(at, std::move(macro));
    node->setType(record.type);
    node->setName(record.name);
    node->setIndex(int32_t(i));
    node->setFixed(record.fixed != 0);
    node->setCollisible(record.collisible != 0);
    node->setAttenuation(record.attenuation);
    node->setCloth(record.cloth != 0);
    node->setMass(record.mass);
    if (record.type == "Node") plainNodes_.push_back(node);
    else if (record.type == "MacroNode") macroNodes_.push_back(node);
    else if (record.type == "CenterOfMass") comNodes_.push_back(node);
    if (node->isCollisible()) collisibleNodes_.push_back(node);
    allNodes_.push_back(node);
  }
  for (ModelNode* node : allNodes_) {
    MacroNodeData* macro = node->macroData();
    if (!macro) continue;
    for (const std::string& name : macro->childNames) {
      // An unknown child is kept as a null entry, so children[i] stays paired with weights[i];
      // updateMacroNodes skips nulls. The names are cleared once resolved.
      ModelNode* child = findNode(name);
      if (!child) ccLog("body: macro node %s names no node \"%s\"; it adds nothing", node->name().c_str(), name.c_str());
      macro->children.push_back(child);
    }
    macro->childNames.clear();
  }
}

void ModelObject::loadEdges() {
  for (const EdgeDescription& record : description_.edges()) {
    ModelNode* first = findNode(record.end1);
    ModelNode* second = findNode(record.end2);
    // If either end is unknown, the edge is logged and not built, so every built constraint has
    // two real ends.
    if (!first || !second) {
      ccLog("body: edge %s joins \"%s\" and \"%s\", which name no node; not built", record.name.c_str(),
            record.end1.c_str(), record.end2.c_str());
      continue;
    }
    auto* edge = new ModelEdge(first, second);
    edge->setName(record.name);
    edge->setType(record.type);
    edge->setColour(scene2d::ccColor3B{255, 255, 0});
    edge->setCollisible(record.collisible != 0);
    edge->setRestLength(record.length);
    if (record.type == "Edge") edges_.push_back(edge);
    else if (record.type == "Muscle") muscles_.push_back(edge);
    if (edge->isCollisible()) collisibleEdges_.push_back(edge);
    constraints_.push_back(edge);
  }
}

void ModelObject::loadFigures() {
  for (const FigureDescription& record : description_.figures()) {
    if (record.type == "Capsule") {
      const ModelEdge* edge = findEdge(record.edge);
      if (!edge) {
        ccLog("body: capsule on \"%s\", which names no edge; not built", record.edge.c_str());
        continue;
      }
      // The clone keeps the edge's name, ends and rest length; only values 0, 2 and 3 are read.
      // Releasing it hands ownership to capsules_.
      std::unique_ptr<ModelEdge> capsule = edge->clone();
      capsule->setWidth(record.values[0]);
      capsule->setStartFraction(record.values[2]);
      capsule->setEndFraction(record.values[3]);
      capsules_.push_back(capsule.release());
    } else if (record.type == "Triangle") {
      const BodyTriangle triangle{findNode(record.node1), findNode(record.node2), findNode(record.node3)};
      if (!triangle.node1 || !triangle.node2 || !triangle.node3) {
        ccLog("body: triangle \"%s\", \"%s\", \"%s\" names a missing node; not built", record.node1.c_str(),
              record.node2.c_str(), record.node3.c_str());
        continue;
      }
      triangles_.push_back(triangle);
    }
  }
}

ModelNode* ModelObject::findNode(const std::string& name) const {
  for (ModelNode* node : allNodes_)
    if (node->name() == name) return node;
  return nullptr;
}

// Static, and it searches whatever list it is given, so one name can have different positions: COM
// is 1 in nodes() but 0 in the centre-of-mass list.
int32_t ModelObject::indexOfNode(const NodeList& list, const std::string& name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->name() == name) return int32_t(i);
  return -1;
}

ModelNode* ModelObject::nodeByIndex(int32_t index) const {
  for (ModelNode* node : allNodes_)
    if (node->index() == index) return node;
  return nullptr;
}

ModelEdge* ModelObject::findEdge(const std::string& name) const {
  for (ModelEdge* edge : constraints_)
    if (edge->name() == name) return edge;
  return nullptr;
}

const Point3D* ModelObject::nodePoint(const std::string& name, bool current) const {
  const ModelNode* node = findNode(name);
  if (!node) return nullptr;
  return current ? &node->position() : &node->previousPosition();
}

scene2d::CCRect ModelObject::bounds() {
  const auto r = float(halfSize_);
  bounds_.setRect(-r, -r, 2.0f * r, 2.0f * r);
  return bounds_;
}

Point3D ModelObject::comVelocity() const {
  Point3D velocity;
  if (com_) com_->position().subtract(velocity, com_->previousPosition());
  return velocity;
}

void ModelObject::moveTo(const Point3D& point, const std::string& name) {
  const ModelNode* anchor = findNode(name);
  if (!anchor) return;
  // dp moves positions and dq moves previous positions, so the anchor lands on the point at rest.
  // For example, A at (0, 0) with previous (-5, 0), moved to (500, 200), gives dp (500, 200) and
  // dq (505, 200). B at (100, 10) with previous (93, 10) becomes (600, 210) with previous (598,
  // 210), so its velocity 7 drops by A's 5.
  Point3D dp;
  point.subtract(dp, anchor->position());
  Point3D dq;
  point.subtract(dq, anchor->previousPosition());
  for (ModelNode* node : allNodes_) {
    Point3D moved;
    node->setPosition(node->position().add(moved, dp));
    node->setPreviousPosition(node->previousPosition().add(moved, dq));
  }
}

void ModelObject::reseatOnPivot(ModelNode* node) {
  if (!node || !pivot_) return;
  const Point3D offset{-1.0, -1.0, 0.0};
  Point3D seat;
  // Previous position first, then current, both at the pivot plus (-1, -1, 0). A pivot at (100,
  // 50) with previous (97, 52) gives (99, 49) and (96, 51), so the node takes the pivot's
  // velocity.
  node->setPreviousPosition(pivot_->previousPosition().add(seat, offset));
  node->setPosition(pivot_->position().add(seat, offset));
}

void ModelObject::updateMacroNodes() {
  for (ModelNode* macroNode : macroNodes_) {
    const MacroNodeData& macro = *macroNode->macroData();
    Point3D position;
    Point3D previous;
    // Sums childCount entries with the raw weights. A (10, 20) and B (30, 60) give (20, 40) at 0.5
    // each and (40, 80) at 1 each; a null child adds nothing.
    for (size_t i = 0; i < size_t(macro.childCount); ++i) {
      const ModelNode* child = macro.children[i];
      if (!child) continue;
      const double weight = macro.weights[i];
      position.x += child->position().x * weight;
      position.y += child->position().y * weight;
      position.z += child->position().z * weight;
      previous.x += child->previousPosition().x * weight;
      previous.y += child->previousPosition().y * weight;
      previous.z += child->previousPosition().z * weight;
    }
    macroNode->setPreviousPosition(previous);
    macroNode->setPosition(position);
  }
}

void ModelObject::updateDetectors() {
  if (verticalDetector_) verticalDetector_->rebuild();
  if (horizontalDetector_) horizontalDetector_->rebuild();
}
