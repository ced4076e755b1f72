// The element of the scene graph: every scene, layer, sprite, label and
// menu is a node. A node has a 2D transform relative to its parent
// (position, anchor, scale, rotation, skew, depth), a size, a visibility
// flag, a z order among its siblings, a tag, its children and a parent
// link. The director draws the running scene by visiting its tree
// (renderTree); nodes run, and their actions and scheduled member
// functions with them, between entering and leaving a running scene.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"
#include "module/framework/scheduler/cc_timer.h"

namespace scene2d {

class CCAction;
class CCActionManager;
class CCArray;
class CCCamera;
class CCGLProgram;
class CCScheduler;
class CCTouch;
class GridBase;

// Tag of a node nobody tagged.
constexpr int32_t kCCNodeTagInvalid = -1;

class CCNode : public CCObject {
 public:
  // Retains the director's scheduler and action manager.
  CCNode();
  // Releases what the node holds; the children left lose their parent but
  // are neither exited nor cleaned up.
  ~CCNode() override;

  // A new node, autoreleased.
  static CCNode* create();

  // Slot 3: the update script handler's turn; without one, nothing.
  void update(float dt) override;

  // ---- properties (slots 4-39) ----
  // Stores the z order and has the parent, if any, reorder the node.
  virtual void setZOrder(int32_t zOrder);
  // Stores the z order only.
  virtual void storeZOrder(int32_t zOrder);
  virtual int32_t getZOrder() const;
  // The z translation of the node's model-view matrix.
  virtual void setDepthZ(float depthZ);
  virtual float getDepthZ() const;
  virtual void setScaleX(float scaleX);
  virtual float getScaleX() const;
  virtual void setScaleY(float scaleY);
  virtual float getScaleY() const;
  // Both axes.
  virtual void setScale(float scale);
  // The x scale.
  virtual float getScale() const;
  // In the parent's space.
  virtual void setPosition(const CCPoint& position);
  virtual const CCPoint& getPosition() const;
  virtual void setSkewX(float degrees);
  virtual float getSkewX() const;
  virtual void setSkewY(float degrees);
  virtual float getSkewY() const;
  // Normalised: (0,0) the lower-left corner, (1,1) the upper-right one.
  virtual void setAnchorPoint(const CCPoint& anchor);
  virtual const CCPoint& getAnchorPoint() const;
  // The anchor times the content size.
  virtual const CCPoint& getAnchorInPoints() const;
  virtual void setContentSize(const CCSize& size);
  virtual const CCSize& getContentSize() const;
  // An invisible node draws neither itself nor its children.
  virtual void setVisible(bool visible);
  virtual bool isVisible() const;
  // Degrees, clockwise on screen; both rotations.
  virtual void setRotation(float degrees);
  // The x rotation.
  virtual float getRotation() const;
  virtual void setRotationX(float degrees);
  virtual float getRotationX() const;
  virtual void setRotationY(float degrees);
  virtual float getRotationY() const;
  // Breaks ties of equal z orders among siblings; 0 once drawn.
  virtual void setArrivalOrder(uint32_t order);
  virtual uint32_t getArrivalOrder() const;
  virtual void setGLStateFlags(int32_t flags);
  virtual int32_t getGLStateFlags() const;
  // When set, the position names the lower-left corner whatever the anchor.
  virtual void setIgnoreAnchorForPosition(bool ignore);
  virtual bool isIgnoreAnchorForPosition() const;

  // ---- children (slots 40-55) ----
  // Appends the child (retained) with the z order and tag; a child added
  // to a running node enters at once.
  virtual void addChildZTag(CCNode* child, int32_t zOrder, int32_t tag);
  // Keeps the child's tag.
  virtual void addChildZ(CCNode* child, int32_t zOrder);
  // Keeps the child's z order and tag.
  virtual void addChild(CCNode* child);
  // Null before the first child.
  virtual CCArray* getChildren() const;
  virtual void setParent(CCNode* parent);
  virtual CCNode* getParent() const;
  virtual void removeFromParent();
  virtual void removeFromParentCleanup(bool cleanup);
  // A running child is exited; with `cleanup` its actions and scheduled
  // functions go too; then it is let go. Nothing for a node that is not a
  // child.
  virtual void removeChildCleanup(CCNode* child, bool cleanup);
  virtual void removeChild(CCNode* child);
  virtual void removeChildByTagCleanup(int32_t tag, bool cleanup);
  virtual void removeChildByTag(int32_t tag);
  virtual void removeAllChildren();
  virtual void removeAllChildrenCleanup(bool cleanup);
  // The child moves behind its siblings of the new z order at the next
  // sort.
  virtual void reorderChild(CCNode* child, int32_t zOrder);
  // Only when something was added or reordered: a stable sort by z order,
  // then by arrival.
  virtual void sortChildren();

  // ---- held objects and flags (slots 56-69) ----
  virtual GridBase* getGrid() const;
  // Retains the new grid before releasing the old one.
  virtual void setGrid(GridBase* grid);
  virtual int32_t getTag() const;
  virtual void setTag(int32_t tag);
  virtual void* getUserData() const;
  virtual void setUserData(void* data);
  virtual CCObject* getUserObject() const;
  // Retains the new object before releasing the old one.
  virtual void setUserObject(CCObject* object);
  virtual CCGLProgram* getShaderProgram() const;
  // Retains the new program before releasing the old one.
  virtual void setShaderProgram(CCGLProgram* program);
  // Made on the first call; the node owns it.
  virtual CCCamera* getCamera();
  // Whether the node has made its camera (getCamera makes it on demand).
  bool hasCamera() const { return camera_ != nullptr; }
  virtual bool isRunning() const;
  // Script hooks: no script engine is ever attached.
  virtual void registerScriptHandler(int32_t handler);
  virtual void unregisterScriptHandler();

  // ---- lifecycle (slots 70-74) ----
  // The children enter first; then the node's timers and actions resume
  // and it runs.
  virtual void onEnterScene();
  // After the whole scene has entered; the children's turn.
  virtual void onEnterSceneDone();
  // The node stops first (timers and actions paused), its children after.
  virtual void onExitScene();
  // Before the node leaves; the children's turn.
  virtual void onExitSceneStart();
  // The node's actions and scheduled functions go, then the children's.
  virtual void cleanup();

  // ---- drawing (slots 75-76) ----
  // The node's own drawing; nothing.
  virtual void draw();
  // One visit: inside the node's own model-view matrix, the children of
  // negative z order, the node, the other children.
  virtual void renderTree();

  // ---- action manager and scheduler (slots 77-80) ----
  // The node's actions leave the old manager.
  virtual void setActionManager(CCActionManager* manager);
  virtual CCActionManager* getActionManager() const;
  // The node's timers and update leave the old scheduler.
  virtual void setScheduler(CCScheduler* scheduler);
  virtual CCScheduler* getScheduler() const;

  // ---- transforms (slots 81-85) ----
  // The children's turn; sprites drawn by a batch write their quads here.
  virtual void updateBatchTransform();
  // Node to parent, computed afresh on every call.
  virtual CCAffineTransform localToParentTransform();
  // Parent to node, kept until the transform changes.
  virtual CCAffineTransform parentToLocalTransform();
  // Node to world and back, computed afresh on every call.
  virtual CCAffineTransform localToWorldTransform();
  virtual CCAffineTransform worldToLocalTransform();

  // ---- the rest ----
  // setPosition with one coordinate changed.
  void setPositionX(float x);
  void setPositionY(float y);
  float getPositionX() const { return getPosition().x; }
  float getPositionY() const { return getPosition().y; }

  uint32_t getChildrenCount() const;
  // The first child with the tag, else null.
  CCNode* getChildByTag(int32_t tag) const;

  // Hands the action to the node's action manager, which starts it at
  // once (paused while the node is not running); with `stopOthers` the
  // node's other actions go first. Returns the action.
  CCAction* runAction(CCAction* action, bool stopOthers = false);
  void stopAllActions();
  void stopAction(CCAction* action);
  void stopActionByTag(int32_t tag);
  CCAction* getActionByTag(int32_t tag) const;

  // The member function every frame while the node runs.
  void schedule(ccScheduleSelector selector);
  // Every `seconds`.
  void scheduleInterval(ccScheduleSelector selector, float seconds);
  void unschedule(ccScheduleSelector selector);
  template <class Node>
  void schedule(void (Node::*selector)(float)) {
    schedule(ccScheduleSel(selector));
  }
  template <class Node>
  void scheduleInterval(void (Node::*selector)(float), float seconds) {
    scheduleInterval(ccScheduleSel(selector), seconds);
  }
  template <class Node>
  void unschedule(void (Node::*selector)(float)) {
    unschedule(ccScheduleSel(selector));
  }

  CCPoint convertToLocalSpace(const CCPoint& worldPoint);
  CCPoint convertToWorldSpace(const CCPoint& localPoint);
  // The touch's point in GL coordinates, in the node's space.
  CCPoint convertTouchToLocalSpace(const CCTouch* touch);

  // A transform applied after the node's own (skew and the anchor offset
  // are then left out). Logged; there is no going back.
  void setExtraTransform(float a, float b, float c, float d, float tx, float ty);

  // The node's transform, with its depth, into the model-view matrix; then
  // the camera's, when the node has one and no active grid.
  void applyTransform();
  // The transforms of the node's ancestors, root first; not its own.
  void applyAncestorTransforms();

  // The scissor box (x, y, width, height in window pixels) the node's
  // renderTree draws its tree under, switching the scissor test on for
  // the tree and off after it; false, as here, for a node that does not
  // clip. The frame's plan reads it: what a clipped draw covers lies
  // inside the box.
  virtual bool treeScissor(int32_t box[4]);

 protected:
  // Children were added or reordered since the last sort.
  bool areChildrenUnsorted() const { return childrenUnsorted_; }
  void setChildrenUnsorted(bool unsorted) { childrenUnsorted_ = unsorted; }

 private:
  friend struct CCNodeTestAccess;
  void markInverseStale() { inverseStale_ = true; }
  void updateAnchorInPoints();
  // Exit (when running), clean-up (when asked) and the parent link; the
  // caller takes the child out of the array.
  void detachChild(CCNode* child, bool cleanup);

  bool hasExtraTransform_ = false;
  float rotationX_ = 0.0f;
  float rotationY_ = 0.0f;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float depthZ_ = 0.0f;
  CCPoint position_;
  float skewX_ = 0.0f;
  float skewY_ = 0.0f;
  CCPoint anchorInPoints_;
  CCPoint anchorPoint_;
  CCSize contentSize_;
  CCAffineTransform transform_ = CCAffineTransformIdentity;
  CCAffineTransform extraTransform_ = CCAffineTransformIdentity;
  CCAffineTransform inverse_ = CCAffineTransformIdentity;
  CCCamera* camera_ = nullptr;
  GridBase* grid_ = nullptr;
  int32_t zOrder_ = 0;
  CCArray* children_ = nullptr;
  CCNode* parent_ = nullptr;  // not retained
  int32_t tag_ = kCCNodeTagInvalid;
  void* userData_ = nullptr;
  CCObject* userObject_ = nullptr;
  CCGLProgram* shaderProgram_ = nullptr;
  int32_t glStateFlags_ = 0;
  uint32_t arrivalOrder_ = 0;
  CCScheduler* scheduler_;
  CCActionManager* actionManager_;
  bool running_ = false;
  bool inverseStale_ = true;
  bool visible_ = true;
  bool ignoreAnchorForPosition_ = false;
  bool childrenUnsorted_ = false;
  int32_t scriptHandler_ = 0;
  int32_t updateScriptHandler_ = 0;
  int32_t scriptKind_;
};

}  // namespace scene2d
