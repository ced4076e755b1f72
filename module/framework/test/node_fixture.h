// The fixture of the scene graph's tests: the director's fixture without
// GL (the matrix stacks are the framework's own), and nodes that write
// what happens to them into a shared log.
#pragma once

#include <functional>
#include <string>

#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/test/director_fixture.h"

// A node of class Base that logs its lifecycle calls, its drawing and its
// destruction. Enter and exit lines say when the parent was running at the
// time; a hook may run in draw.
template <class Base>
class RecordingNodeOf : public Base {
 public:
  template <class... Args>
  RecordingNodeOf(Log* log, std::string name, Args&&... args)
      : Base(std::forward<Args>(args)...), log_(log), name_(std::move(name)) {}
  ~RecordingNodeOf() override { log_->push_back(name_ + " gone"); }

  void onEnterScene() override {
    log_->push_back(name_ + ".enter" + parentState());
    Base::onEnterScene();
  }
  void onEnterSceneDone() override {
    log_->push_back(name_ + ".enterDone");
    Base::onEnterSceneDone();
  }
  void onExitScene() override {
    log_->push_back(name_ + ".exit" + parentState());
    Base::onExitScene();
  }
  void onExitSceneStart() override {
    log_->push_back(name_ + ".exitStart");
    Base::onExitSceneStart();
  }
  void cleanup() override {
    log_->push_back(name_ + ".cleanup");
    Base::cleanup();
  }
  void draw() override {
    log_->push_back(name_ + ".draw");
    if (onDraw) onDraw();
    Base::draw();
  }
  // A scheduled member function.
  void tick(float dt) { log_->push_back(name_ + ".tick " + fmt(dt)); }

  const std::string& name() const { return name_; }

  std::function<void()> onDraw;

 private:
  std::string parentState() const {
    const scene2d::CCNode* parent = this->getParent();
    return parent && parent->isRunning() ? " (parent running)" : "";
  }

  Log* log_;
  std::string name_;
};
using RecordingNode = RecordingNodeOf<scene2d::CCNode>;

class NodeTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    noGL();
    director = scene2d::CCDirector::shared();
  }

  // A new node of class T, autoreleased as the game's create functions
  // make them.
  template <class T = RecordingNode, class... Args>
  T* make(Args&&... args) {
    auto* node = new T(std::forward<Args>(args)...);
    node->autorelease();
    return node;
  }
  RecordingNode* node(const char* name) { return make<RecordingNode>(&log, name); }

  // Draws the tree from `root` as the director would; what it logged.
  Log render(scene2d::CCNode* root) {
    log.clear();
    root->renderTree();
    return log;
  }

  scene2d::CCDirector* director = nullptr;
  Log log;
};
