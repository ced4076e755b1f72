// The main of the test executables. An executable holds the cases of
// several test entries (cmake/QvoTargets.cmake); each entry names its own
// sources with --qvo_sources=<a>,<b>,... and runs only the cases defined in
// them, so that a case shares its process with the cases of its own entry
// and no others. A filter given by hand (--gtest_filter, GTEST_FILTER, and
// the one a death test's child process is started with) chooses among all
// the executable's cases instead.

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/source_filter.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<std::string> sources = qvo::test::TakeSources(argc, argv);
  if (!sources.empty() && GTEST_FLAG_GET(filter) == "*") {
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    std::vector<qvo::test::CaseName> cases;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
      const testing::TestSuite& suite = *unit.GetTestSuite(s);
      for (int t = 0; t < suite.total_test_count(); ++t) {
        const testing::TestInfo& info = *suite.GetTestInfo(t);
        cases.push_back({info.test_suite_name(), info.name(), info.file()});
      }
    }
    qvo::test::Selection selection = qvo::test::Select(cases, sources);
    if (selection.filter.empty()) {
      std::fprintf(stderr, "No case of this executable is defined in the sources given (--qvo_sources).\n");
      return 1;
    }
    if (!selection.clash.empty()) {
      std::fprintf(stderr, "%s is defined in these sources and in another of this executable: rename one.\n",
                   selection.clash.c_str());
      return 1;
    }
    GTEST_FLAG_SET(filter, selection.filter);
  }
  return RUN_ALL_TESTS();
}
