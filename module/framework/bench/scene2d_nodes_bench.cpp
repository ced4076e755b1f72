// The scene graph's frame work on the fake host, without GL (the matrix
// stacks are the framework's own): the visit of a tree, the sort after one
// reorder, and moves and turns stepped on many nodes. Each benchmark fits
// its time against the number of nodes (linear expected).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/actions/cc_move_by.h"
#include "module/framework/actions/cc_rotate_by.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_node.h"

using namespace scene2d;

namespace {

// The module on a fresh fake host, with a director for the nodes to take
// their scheduler and action manager from.
CCDirector* startModule() {
  qkfake::FakeHost::get().reset();
  testGameMain() = TestGameMain{};
  QkCrtStartup();
  return CCDirector::shared();
}

void stopModule(CCDirector* director) { delete director; }

CCNode* newNode(float x, float y, float degrees) {
  auto* node = new CCNode;
  node->setPosition(CCPoint(x, y));
  node->setRotation(degrees);
  node->setContentSize(CCSize(16, 16));
  node->setAnchorPoint(CCPoint(0.5f, 0.5f));
  return node;
}

// A tree three levels deep under the root: range(0) / 100 nodes, ten
// children each, ten leaves each; every other leaf below z order 0.
void BM_RenderTree(benchmark::State& state) {
  CCDirector* director = startModule();
  const int64_t leaves = state.range(0);
  CCNode* root = newNode(0, 0, 0);
  for (int64_t i = 0; i < leaves / 100; ++i) {
    CCNode* group = newNode(float(i), 1, 5);
    for (int j = 0; j < 10; ++j) {
      CCNode* row = newNode(float(j), 2, 0);
      for (int k = 0; k < 10; ++k) {
        CCNode* leaf = newNode(float(k), 3, float(k * 9));
        row->addChildZ(leaf, k % 2 ? -1 : 1);
        leaf->release();
      }
      group->addChild(row);
      row->release();
    }
    root->addChild(group);
    group->release();
  }
  root->renderTree();  // the first visit sorts
  for (auto _ : state) root->renderTree();
  state.SetComplexityN(leaves);
  state.SetItemsProcessed(state.iterations() * leaves);
  root->release();
  stopModule(director);
}
BENCHMARK(BM_RenderTree)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

// One child moved behind its equals, then the sort: the child crosses the
// whole array.
void BM_SortChildrenAfterOneReorder(benchmark::State& state) {
  CCDirector* director = startModule();
  const int64_t count = state.range(0);
  CCNode* parent = new CCNode;
  for (int64_t i = 0; i < count; ++i) {
    auto* child = new CCNode;
    parent->addChild(child);
    child->release();
  }
  parent->sortChildren();
  for (auto _ : state) {
    parent->reorderChild(static_cast<CCNode*>(parent->getChildren()->objectAtIndex(0)), 0);
    parent->sortChildren();
  }
  state.SetComplexityN(count);
  parent->release();
  stopModule(director);
}
BENCHMARK(BM_SortChildrenAfterOneReorder)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN);

// A move and a turn running on every node, one frame of the action
// manager per iteration.
void BM_MoveAndRotateStepped(benchmark::State& state) {
  CCDirector* director = startModule();
  const int64_t count = state.range(0);
  CCNode* parent = new CCNode;
  parent->onEnterScene();
  for (int64_t i = 0; i < count; ++i) {
    auto* node = new CCNode;
    parent->addChild(node);
    node->release();
    node->runAction(CCMoveBy::create(1e6f, CCPoint(100, 50)));
    node->runAction(CCRotateBy::create(1e6f, 360));
  }
  CCActionManager* manager = director->getActionManager();
  for (auto _ : state) manager->update(1.0f / 64);
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
  parent->cleanup();
  parent->onExitScene();
  parent->release();
  stopModule(director);
}
BENCHMARK(BM_MoveAndRotateStepped)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
