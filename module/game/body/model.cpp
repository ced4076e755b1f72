/*
 * Base of every body. init creates the body object, the solver, the interaction and the impulse
 * object, and the destructor disposes the body and deletes the rest. Most virtual hooks here do
 * nothing. The other members forward to the body or the solver and guard against their absence, so
 * calls made before init answer null, false or an empty rectangle.
 */
#include "module/game/body/model.h"

#include <utility>

#include "module/game/body/model_impulse.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/model_solver.h"

Model::~Model() {
  // The body is let go through dispose rather than delete.
  if (body_) body_->dispose();
  delete solver_;
  delete interaction_;
  delete impulse_;
}

void Model::init(const std::vector<std::string>& descriptionNames, int32_t kind, scene2d::ccColor3B colour,
                 const Point3D& /*point*/, const std::string& /*name*/, scene2d::CCNode* parent, double extent) {
  kind_ = kind;
  colour_ = colour;
  extent_ = extent;
  // The body comes first because the solver's init takes it, and the interaction and impulse
  // objects take this model.
  body_ = new ModelObject(this, descriptionNames, colour, parent, 0, extent);
  solver_ = new ModelSolver;
  solver_->init(body_);
  interaction_ = new ModelInteraction(this);
  impulse_ = new ModelImpulse(this);
  // Right after init the solver is inactive, so a new body is animated until activate makes it a
  // ragdoll.
  solver_->deactivate();
}

void Model::activate() {
  if (solver_) solver_->activate();
}

void Model::applyImpulse(const ModelHit& hit) {
  if (impulse_) impulse_->apply(hit);
}

void Model::acceptText(std::string /*text*/) {}

void Model::onContact(ContactRecord /*contact*/) {}

void Model::update() {}

bool Model::meetRunner(QuadRunner& /*runner*/, bool /*trigger*/) { return false; }

scene2d::CCRect Model::bounds() { return body_ ? body_->bounds() : scene2d::CCRect(); }

void Model::deactivate() {
  if (solver_) solver_->deactivate();
}

// Ragdoll means a solver exists and reports itself active.
bool Model::isRagdoll() const { return solver_ && solver_->isActive(); }

bool Model::drawSkin() {
  // Nothing is drawn for an inactive body or one without a body object; the answer tells the
  // caller whether the skin was updated.
  if (!active_ || !body_) return false;
  body_->updateSkin();
  return true;
}

ModelNode* Model::findNode(const std::string& name) const { return body_ ? body_->findNode(name) : nullptr; }

// The range is copied into a string, so it need not be null-terminated.
ModelNode* Model::findNode(const char* begin, const char* end) const { return findNode(std::string(begin, end)); }

ModelNode* Model::comNode() const { return body_ ? body_->comNode() : nullptr; }

void Model::moveTo(const std::string& nodeName, const Point3D& point) {
  if (body_) body_->moveTo(point, nodeName);
}

void Model::resetPose() {
  if (!body_) return;
  // Walks the described nodes by name and skips any name the body has no node for.
  for (const NodeDescription& record : body_->description().nodes()) {
    ModelNode* node = body_->findNode(record.name);
    if (!node) continue;
    // Each node loses its contact, takes its described x, y and z, and is stopped.
    node->setContact(nullptr);
    node->setPositionXYZ(record.x, record.y, record.z);
    node->stop();
  }
}
