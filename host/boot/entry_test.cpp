/*
 * Checks how the quoted command line is built and cut, and how arguments are joined, quoted and
 * kept within their buffer.
 */
#include "host/boot/entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string quoted(const std::string& exe, const std::string& arguments) {
  char out[QVO_COMMAND_LINE_SIZE];
  qvoBuildQuotedCommandLine(out, exe.c_str(), arguments.c_str());
  return out;
}

TEST(QuotedCommandLine, QuotesThePathAndAppendsTheArguments) {
  EXPECT_EQ(quoted("/opt/qvo/qvo_release", "-a b"), "\"/opt/qvo/qvo_release\" -a b");
}

TEST(QuotedCommandLine, EmptyCommandLineLeavesOneBlank) {
  EXPECT_EQ(quoted("/x/qvo_release", ""), "\"/x/qvo_release\" ");
}

TEST(QuotedCommandLine, IsCutAt1023Characters) {
  std::string line = quoted("/x", std::string(2000, 'a'));
  // 1023 is the 1024-byte buffer less its terminator.
  EXPECT_EQ(line.size(), 1023u);
  EXPECT_EQ(line.substr(0, 5), "\"/x\" ");
  EXPECT_EQ(line.back(), 'a');
}

TEST(QuotedCommandLine, OverlongPathIsCutSoItsQuotesAndBlankStillFit) {
  std::string line = quoted(std::string(1500, 'p'), "ignored");
  // 1020 path characters plus two quotes and the blank make 1023, which leaves no room for the
  // arguments.
  EXPECT_EQ(line, '"' + std::string(1020, 'p') + "\" ");
}

TEST(JoinArguments, QuotesOnlyArgumentsWithBlanksOrEmptyOnes) {
  const char* argv[] = {"-w", "my file", ""};
  char out[64];
  qvoJoinArguments(out, sizeof out, 3, argv);
  EXPECT_STREQ(out, "-w \"my file\" \"\"");
  qvoJoinArguments(out, sizeof out, 0, argv);
  EXPECT_STREQ(out, "");
}

TEST(JoinArguments, NeverOverrunsItsBuffer) {
  const char* argv[] = {"abcdefghij", "klmnopqrst"};
  char out[8];
  qvoJoinArguments(out, sizeof out, 2, argv);
  // An 8-byte buffer holds 7 characters and the terminator, so the blank and the second argument
  // never fit.
  EXPECT_STREQ(out, "abcdefg");
}

}  // namespace
