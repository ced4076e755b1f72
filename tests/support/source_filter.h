#pragma once
// Which cases of a test executable belong to one test entry: those defined
// in the entry's own source files.

#include <string>
#include <string_view>
#include <vector>

namespace qvo::test {

// Whether the file a case names (__FILE__ as the compiler saw it: absolute,
// or relative to the build folder) is `source`, a path under the project
// root. Whole path components only: "a_test.cpp" is not "data_test.cpp".
bool IsSource(std::string_view file, std::string_view source);

// The sources of "--qvo_sources=<a>,<b>,..." in argv, which is removed from
// it; none when it is absent.
std::vector<std::string> TakeSources(int& argc, char** argv);

struct CaseName {
  std::string_view suite;
  std::string_view name;
  std::string_view file;
};

struct Selection {
  // A GoogleTest filter of exactly the cases defined in `sources`; empty
  // when none is.
  std::string filter;
  // "<suite>.<name>" of a chosen case that a case of another source
  // shares: a filter by name would run both.
  std::string clash;
};

Selection Select(const std::vector<CaseName>& cases, const std::vector<std::string>& sources);

}  // namespace qvo::test
