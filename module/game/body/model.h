// The base of every simulated body (the runner and its pursuers, level
// objects that break or play moves). It owns what every body needs: the
// body object with its nodes and edges, its solver, its interaction with
// the level and other bodies, and its impulse object; and it offers what
// the world, the move controller and the triggers do with any body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_rect.h"
#include "module/game/body/contact_record.h"
#include "module/game/body/model_hit.h"

namespace scene2d {
class CCNode;
}

class ModelImpulse;
class ModelInteraction;
class ModelNode;
class ModelObject;
class ModelSolver;
class QuadRunner;
struct Point3D;

// Body kinds.
constexpr int32_t kModelHuman = 1;
constexpr int32_t kModelPrimitive = 2;

// The extent that humans and level objects give their bodies.
inline constexpr double kBodyExtent = 350.0;

class Model {
 public:
  // Empty: init builds the body and its companions.
  Model() = default;
  // Slot 0: lets go of the body and deletes the solver, the interaction
  // and the impulse object.
  virtual ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // Reads the body from the description files and builds, in order, the
  // body object (joining `parent` when there is one), the solver, the
  // interaction and the impulse object; the solver starts inactive, so the
  // body is animated until it is made a ragdoll. The point and the name
  // are not used (a human passes its pivot's name).
  void init(const std::vector<std::string>& descriptionNames, int32_t kind, scene2d::ccColor3B colour,
            const Point3D& point, const std::string& name, scene2d::CCNode* parent, double extent);

  // Slot 1: the body becomes a ragdoll (every node that is not fixed
  // simulated).
  virtual void activate();
  // Slot 2: the hit spread over its edge's nodes.
  virtual void applyImpulse(const ModelHit& hit);
  // Slot 3: nothing.
  virtual void acceptText(std::string text);
  // Slot 4: nothing; a human reacts to contacts.
  virtual void onContact(ContactRecord contact);
  // Slot 5: the frame update; nothing here.
  virtual void update();
  // Slot 6: the body's bounds; the empty rectangle without a body.
  virtual scene2d::CCRect bounds();

  // Whether the body's skin is shown now: a level object always shows it;
  // a human only while it is in play.
  virtual bool isSkinShown() const { return true; }
  // The body's own part when its interaction meets a runner in the world's
  // contact pass (`trigger`: a trigger area that the pass dispatches):
  // answers whether the body took the runner, else the interaction holds
  // the body's nodes out of the quad. A level object takes none; a human
  // enters the triggers and, while it plays moves, probes the platforms.
  virtual bool meetRunner(QuadRunner& runner, bool trigger);

  // Back from ragdoll to animated (a level object come to rest).
  void deactivate();
  bool isRagdoll() const;
  // The body takes part in the world.
  bool isActive() const { return active_; }
  void setActive(bool active) { active_ = active; }
  // While active: the skin laid along the edges as the nodes are now;
  // answers whether it was.
  bool drawSkin();
  // The node of that name; null without a body or such a node.
  ModelNode* findNode(const std::string& name) const;
  // The same for the name in [begin, end).
  ModelNode* findNode(const char* begin, const char* end) const;
  // The body's centre-of-mass node; null without a body.
  ModelNode* comNode() const;
  // The whole body moved rigidly so that the named node lies at the point.
  void moveTo(const std::string& nodeName, const Point3D& point);
  // Every described node back at its loaded position, at rest and
  // standing on nothing.
  void resetPose();

  ModelObject* body() const { return body_; }
  ModelSolver* solver() const { return solver_; }
  ModelInteraction* interaction() const { return interaction_; }
  ModelImpulse* impulse() const { return impulse_; }
  double extent() const { return extent_; }
  int32_t kind() const { return kind_; }
  const scene2d::ccColor3B& colour() const { return colour_; }

 protected:
  ModelObject* body_ = nullptr;
  ModelSolver* solver_ = nullptr;
  ModelInteraction* interaction_ = nullptr;
  ModelImpulse* impulse_ = nullptr;
  // Given by the creator (350 for humans); nothing here reads it.
  double extent_ = 0.0;
  int32_t kind_ = 0;
  scene2d::ccColor3B colour_{};
  bool active_ = false;
};
