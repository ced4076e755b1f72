// The fixture of the module's unit tests: a fresh fake host and a module
// bound to it; the run-time layer is shut down after each test.
#pragma once

#include <gtest/gtest.h>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qkfake::FakeHost::get().reset();
    testGameMain() = TestGameMain{};
  }
  void TearDown() override {
    if (QkCrtStarted()) QkCrtShutdown(0);
    // Such a thread would run on into the next test's fake host.
    const qkfake::FakeHost& h = qkfake::FakeHost::get();
    EXPECT_EQ(h.threadsJoined + h.threadsDetached, h.threadsCreated)
        << "a thread the test made runs on, neither joined nor let go";
  }
  qkfake::FakeHost& host() { return qkfake::FakeHost::get(); }
};
