// The fixture of the file-lookup and property-list tests: the framework's
// fixture, with the file-lookup and user-defaults singletons purged after
// each test so that nothing they hold counts as left over.
#pragma once

#include <string>

#include "module/framework/files/cc_file_utils.h"
#include "module/framework/files/cc_user_default.h"
#include "module/framework/test/framework_fixture.h"

class FilesTest : public FrameworkTest {
 protected:
  void TearDown() override {
    scene2d::CCUserDefault::purgeShared();
    scene2d::CCFileUtils::purgeShared();
    FrameworkTest::TearDown();
  }

  void put(const std::string& path, const std::string& bytes) { host().files[path].bytes = bytes; }
  int existenceChecks(const std::string& path) { return host().existenceChecks[path]; }
  static scene2d::CCFileUtils* files() { return scene2d::CCFileUtils::shared(); }
  static std::string text(const scene2d::ccText& path) { return std::string(path.data(), path.size()); }
};
