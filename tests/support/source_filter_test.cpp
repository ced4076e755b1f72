/*
 * Checks source_filter on fixed paths and argument lists: matching by whole path components,
 * removing and splitting the sources flag, and the filter and clash that Select builds.
 */
#include "tests/support/source_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvo::test {
namespace {

TEST(SourceFilterTest, IsSourceMatchesWholePathComponentsOnly) {
  struct Case {
    const char* file;
    const char* source;
    bool expected;
  };
  // The "../" path matches because '/' precedes "host". The number_format file fails because its
  // path does not end with the source at all. The "xhost" file ends with it but has 'x' before it.
  // An empty source never matches.
  const Case cases[] = {
      {"/work/tree/host/core/util/format_test.cpp", "host/core/util/format_test.cpp", true},
      {"../host/core/util/format_test.cpp", "host/core/util/format_test.cpp", true},
      {"host/core/util/format_test.cpp", "host/core/util/format_test.cpp", true},
      {"/work/tree/host/core/util/number_format_test.cpp", "host/core/util/format_test.cpp", false},
      {"/work/tree/xhost/core/util/format_test.cpp", "host/core/util/format_test.cpp", false},
      {"/work/tree/host/core/util/format_test.cpp", "core/text/format_test.cpp", false},
      {"/work/tree/host/core/util/format_test.h", "host/core/util/format_test.cpp", false},
      {"/work/tree/host/core/util/format_test.cpp", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSource(c.file, c.source), c.expected) << c.file << " vs " << c.source;
  }
}

// Builds a mutable argv with a trailing null, as main receives it; argc excludes the null. It
// copies the first argc pointers into `left` while `arguments` still owns their text, then checks
// that the null sits at the new argc.
std::vector<std::string> Take(std::vector<std::string> arguments, std::vector<std::string>* left) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  int argc = static_cast<int>(arguments.size());
  std::vector<std::string> sources = TakeSources(argc, argv.data());
  left->assign(argv.begin(), argv.begin() + argc);
  EXPECT_EQ(argv[argc], nullptr);
  return sources;
}

TEST(SourceFilterTest, TakeSourcesSplitsTheListAndRemovesItsArgument) {
  std::vector<std::string> left;
  std::vector<std::string> sources =
      Take({"exe", "--gtest_brief=1", "--qvo_sources=a/x_test.cpp,,b/y_test.cpp", "rest"}, &left);
  EXPECT_EQ(sources, (std::vector<std::string>{"a/x_test.cpp", "b/y_test.cpp"}));
  EXPECT_EQ(left, (std::vector<std::string>{"exe", "--gtest_brief=1", "rest"}));
}

TEST(SourceFilterTest, TakeSourcesWithoutTheArgumentLeavesArgvAlone) {
  std::vector<std::string> left;
  EXPECT_TRUE(Take({"exe", "--gtest_filter=A.*"}, &left).empty());
  EXPECT_EQ(left, (std::vector<std::string>{"exe", "--gtest_filter=A.*"}));
}

TEST(SourceFilterTest, SelectKeepsExactlyTheCasesOfTheGivenSources) {
  const std::vector<CaseName> cases = {
      {"Format", "Pads", "/t/host/util/format_test.cpp"},
      {"Scan", "Reads", "/t/host/text/scan_test.cpp"},
      {"Format", "Rounds", "/t/host/util/format_test.cpp"},
      {"Params/Mix", "Case/2", "/t/module/mix_test.cpp"},
  };
  // The filter keeps the order of `cases`, not of the sources: Format.Pads, Format.Rounds, then
  // Params/Mix.Case/2. Scan.Reads is left out.
  EXPECT_EQ(Select(cases, {"host/util/format_test.cpp", "module/mix_test.cpp"}).filter,
            "Format.Pads:Format.Rounds:Params/Mix.Case/2");
  EXPECT_EQ(Select(cases, {"host/text/scan_test.cpp"}).filter, "Scan.Reads");
  EXPECT_EQ(Select(cases, {"host/other_test.cpp"}).filter, "");
  EXPECT_EQ(Select(cases, {"host/text/scan_test.cpp"}).clash, "");
}

TEST(SourceFilterTest, SelectReportsANameThatACaseOfAnotherSourceShares) {
  const std::vector<CaseName> cases = {
      {"Folder", "Opens", "/t/host/boot/engine_test.cpp"},
      {"Folder", "Opens", "/t/host/boot/loader_test.cpp"},
      {"Folder", "Closes", "/t/host/boot/loader_test.cpp"},
  };
  // The engine_test Folder.Opens is unchosen but shares a name with the chosen loader_test one, so
  // clash names it. It comes first in the list, which the second pass of Select is there for.
  Selection selection = Select(cases, {"host/boot/loader_test.cpp"});
  EXPECT_EQ(selection.filter, "Folder.Opens:Folder.Closes");
  EXPECT_EQ(selection.clash, "Folder.Opens");
}

}  // namespace
}  // namespace qvo::test
