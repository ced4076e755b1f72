// Outside tools: how a command line is split, and that the program runs as
// a process of its own with those arguments and no shell between.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "module/engine/gl/gl_command_line.h"

namespace {

std::vector<std::string> split(std::string line) {
  char* arguments[QK_GL_COMMAND_MAX_ARGUMENTS + 1];
  const int count = QkGLSplitCommandLine(line.data(), arguments);
  if (count < 0) return {"too many"};
  std::vector<std::string> out(arguments, arguments + count);
  EXPECT_EQ(arguments[count], nullptr);
  return out;
}

TEST(GLCommandLineTest, ArgumentsEndAtBlanksOutsideDoubleQuotes) {
  struct Case {
    std::string line;
    std::vector<std::string> arguments;
  };
  std::string many;
  for (int i = 0; i <= QK_GL_COMMAND_MAX_ARGUMENTS; ++i) many += "a ";
  const Case cases[] = {
      {"\"/opt/my tools/cc\" -o \"/tmp/out put\" \"/tmp/in\"", {"/opt/my tools/cc", "-o", "/tmp/out put", "/tmp/in"}},
      {"  tool\t a   b  ", {"tool", "a", "b"}},
      {"tool \"\" x", {"tool", "", "x"}},
      {"tool pre\"fix suf\"fix", {"tool", "prefix suffix"}},
      {"tool \"unclosed quote", {"tool", "unclosed quote"}},
      {"tool ; rm -rf / | x > y", {"tool", ";", "rm", "-rf", "/", "|", "x", ">", "y"}},
      {"", {}},
      {"   ", {}},
      {many, {"too many"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.line), c.arguments) << c.line;
}

TEST(GLCommandLineTest, TheProgramRunsWithItsArgumentsAndItsExitStatusComesBack) {
  struct Case {
    std::string line;
    int status;
  };
  const Case cases[] = {
      {"\"/usr/bin/test\" \"a b\" = \"a b\"", 0},
      {"/usr/bin/test \"a b\" = a", 1},
      {"/usr/bin/false", 1},
      {"/nonexistent/tool", -1},
      {"", -1},
      {"usr/bin/true", -1},  // a path, never searched for
  };
  for (const Case& c : cases) EXPECT_EQ(QkGLRunCommandLine(c.line.c_str()), c.status) << c.line;
}

TEST(GLCommandLineTest, NoShellReadsTheLine) {
  char folder[] = "/tmp/qkgl_command_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string target = std::string(folder) + "/made";
  // Through a shell this would make the file; here echo prints it all.
  EXPECT_EQ(QkGLRunCommandLine(("/usr/bin/echo redirected > " + target + " ; /usr/bin/touch " + target).c_str()), 0);
  EXPECT_NE(access(target.c_str(), F_OK), 0);
  rmdir(folder);
}

}  // namespace
