// The fixture of the framework's tests: the module bound to a fresh fake
// host with its run-time layer started. After each test the autorelease
// pools are purged, and no block the framework took from the host may be
// left over.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"
#include "module/framework/base/cc_autorelease_stack.h"

class FrameworkTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    QkCrtStartup();
    // The run-time layer makes the thread's allocation record on first use.
    qkcrt::free(qkcrt::malloc(1));
    for (const auto& [block, heap] : host().liveBlocks) before_.insert(block);
  }

  void TearDown() override {
    scene2d::CCAutoreleaseStack::purge();
    EXPECT_EQ(frameworkBlocks(), 0u) << "blocks the framework took from the host are left";
    ModuleTest::TearDown();
  }

  // Blocks taken from the host since the test began, apart from the
  // run-time layer's own tables on the host's system heap.
  size_t frameworkBlocks() const {
    constexpr int32_t kRunTimeHeap = 7;
    size_t count = 0;
    for (const auto& [block, heap] : qkfake::FakeHost::get().liveBlocks)
      if (heap != kRunTimeHeap && !before_.count(block)) ++count;
    return count;
  }

 private:
  std::set<void*> before_;
};
