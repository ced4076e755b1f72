// One point mass of a body, or a lone point (the camera, a thrown
// particle). Its position and previous position make its velocity; the
// physics moves it by position-Verlet steps. Every coordinate written
// through the rounding setters is stored as floor(v * 1e7 + 0.5) / 1e7.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "module/game/base/point3d.h"
#include "module/game/base/point3f.h"
#include "module/game/base/segment3d.h"
#include "module/game/body/macro_node_data.h"

class QuadRunner;

// Kinds a node takes: a body's node, and the node a camera follows.
constexpr int32_t kNodeKindBody = 3;
constexpr int32_t kNodeKindCameraTarget = 8;

class ModelNode {
 public:
  // Position and previous position at the point; kind 3, no contact.
  explicit ModelNode(const Point3D& point, std::unique_ptr<MacroNodeData> macro = nullptr);

  const Point3D& position() const { return points_.start; }
  const Point3D& previousPosition() const { return points_.end; }
  // Position (start) and previous position (end).
  const Segment3D& segment() const { return points_; }

  // Rounded.
  void setPositionXYZ(double x, double y, double z);
  void setPosition(const Point3D& point);
  void setPositionFromPoint(const Point3F& point);
  void setPreviousXYZ(double x, double y, double z);
  void setPreviousPosition(const Point3D& point);
  // Exact.
  void setPositionXYZExact(double x, double y, double z);
  // Previous position = position, copied exactly: no velocity.
  void stop();
  // Every field of the other node, its macro data copied.
  void assign(const ModelNode& other);

  // One position-Verlet step with gravity g added to y; a cloth node
  // loses its Attenuation share of the velocity first.
  void step(double g);

  // An ordinary point mass, which the edge correction may move.
  bool isNode() const { return type_ == "Node"; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& type() const { return type_; }
  void setType(std::string type) { type_ = std::move(type); }
  int32_t index() const { return index_; }
  void setIndex(int32_t index) { index_ = index; }
  bool isFixed() const { return fixed_; }
  void setFixed(bool fixed) { fixed_ = fixed; }
  int32_t kind() const { return kind_; }
  // Truncated toward zero.
  void setKind(double kind) { kind_ = int32_t(kind); }
  bool isCloth() const { return cloth_; }
  void setCloth(bool cloth) { cloth_ = cloth; }
  double mass() const { return mass_; }
  void setMass(double mass) { mass_ = mass; }
  double attenuation() const { return attenuation_; }
  void setAttenuation(double attenuation) { attenuation_ = attenuation; }
  bool isCollisible() const { return collisible_; }
  void setCollisible(bool collisible) { collisible_ = collisible; }
  MacroNodeData* macroData() const { return macro_.get(); }
  // The platform the contact tests last recorded for the node.
  QuadRunner* contact() const { return contact_; }
  void setContact(QuadRunner* platform) { contact_ = platform; }

 private:
  Segment3D points_;
  std::string name_;
  int32_t index_ = 0;
  bool fixed_ = false;
  int32_t kind_ = kNodeKindBody;
  bool cloth_ = false;
  double mass_ = 0.0;
  double attenuation_ = 0.0;
  std::string type_;
  std::unique_ptr<MacroNodeData> macro_;
  bool collisible_ = false;
  QuadRunner* contact_ = nullptr;
};
