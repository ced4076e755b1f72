/*
 * Checks ccLog's line format, the 16384-byte cut and the newline it writes, all read back through
 * the fixture's host.
 */
#include <string>

#include "module/framework/base/cc_log.h"
#include "module/framework/test/framework_fixture.h"

using namespace scene2d;

namespace {

using LogTest = FrameworkTest;

TEST_F(LogTest, OneLineOnStandardErrorWithTheFrameworksPrefix) {
  ccLog("%s %d %.2f", "frame", 42, 0.5);
  EXPECT_EQ(host().output, std::vector<std::string>{"scene2d debug info [frame 42 0.50]"});
  ccLog("plain");
  EXPECT_EQ(host().output.back(), "scene2d debug info [plain]");
}

TEST_F(LogTest, TextLongerThan16384BytesIsCut) {
  // The buffer holds 16385 bytes, so vsnprintf keeps 16384 characters plus the terminator and
  // drops "cut".
  const std::string text = std::string(16384, 'x') + "cut";
  ccLog("%s", text.c_str());
  std::string joined;
  // The pieces are joined, so the check does not depend on how the host splits the write.
  for (const std::string& piece : host().output) joined += piece;
  EXPECT_EQ(joined, "scene2d debug info [" + std::string(16384, 'x') + "]");
}

TEST_F(LogTest, TheLineEndsWithANewLineOnTheErrorFile) {
  // The run-time layer is restarted so that it reads the new standard-error setting.
  QkCrtShutdown(0);
  host().setSetting("qvo", "SysStdErr", "ram://err.txt");
  QkCrtStartup();
  ccLog("to the file");
  EXPECT_EQ(host().files["ram://err.txt"].bytes, "scene2d debug info [to the file]\n");
}

}  // namespace
