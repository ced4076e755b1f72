#include "host/core/error/error_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string reported(void (*report)()) {
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}

TEST(ErrorReport, AnEmptyOrMissingFormatShowsError) {
  static const char* volatile empty = "";  // not a literal: the format checker refuses an empty one
  EXPECT_EQ(reported([] { qvoErrorReport(empty); }), "Error\n");
  EXPECT_EQ(reported([] { qvoErrorReport(nullptr); }), "Error\n");
}

TEST(ErrorReport, FormatsTheMessage) {
  EXPECT_EQ(reported([] { qvoErrorReport("Couldn't open dump file %s (%d)", "MiniDump.dmp", 2); }),
            "Couldn't open dump file MiniDump.dmp (2)\n");
}

TEST(ErrorReport, AReportIsCutAt2047Characters) {
  static const std::string longText(3000, 'x');
  EXPECT_EQ(reported([] { qvoErrorReport("%s", longText.c_str()); }), std::string(2047, 'x') + "\n");
  // The buffer is cleared for each report: a short one after it is whole.
  EXPECT_EQ(reported([] { qvoErrorReport("short"); }), "short\n");
}

}  // namespace
