// The main of the test executables. An executable holds the cases of
// several test entries (cmake/QvoTargets.cmake); each entry names its own
// sources with --qvo_sources=<a>,<b>,... and runs only the cases defined in
// them, so that a case shares its process with the cases of its own entry
// and no others. A filter given by hand (--gtest_filter, GTEST_FILTER, and
// the one a death test's child process is started with) chooses among all
// the executable's cases instead. --qvo_list_cases lists every case with
// the file that defines it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "tests/support/source_filter.h"

namespace {

std::vector<qvo::test::CaseName> AllCases() {
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  std::vector<qvo::test::CaseName> cases;
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const testing::TestInfo& info = *suite.GetTestInfo(t);
      cases.push_back({info.test_suite_name(), info.name(), info.file()});
    }
  }
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::vector<std::string> sources = qvo::test::TakeSources(argc, argv);
  if (argc == 2 && std::string_view(argv[1]) == "--qvo_list_cases") {
    // Every case of the executable with the file that defines it, for the
    // check that each runs in some entry (tests/structure/test_entries.py).
    for (const qvo::test::CaseName& test : AllCases()) {
      std::printf("%.*s %.*s.%.*s\n", static_cast<int>(test.file.size()), test.file.data(),
                  static_cast<int>(test.suite.size()), test.suite.data(), static_cast<int>(test.name.size()),
                  test.name.data());
    }
    return 0;
  }
  if (!sources.empty() && GTEST_FLAG_GET(filter) == "*") {
    std::vector<qvo::test::CaseName> cases = AllCases();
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
