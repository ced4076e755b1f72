// Why a library could not be loaded stays with the caller: a damaged game
// module's reason reaches the loader's dialog (qvoLibraryError), not only
// the debugger output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/core/ext/ext_library.h"
#include "host/test_support/temp_data_folder.h"

namespace fs = std::filesystem;

namespace {

std::string probeModule() {
  std::ifstream in(fs::read_symlink("/proc/self/exe").parent_path() / "modules" / "probe.q86", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LibraryError, ADamagedModulesReasonIsKeptForTheCaller) {
  const std::string module = probeModule();
  ASSERT_GT(module.size(), 8192u);
  qvoTempDataFolder data("qvo-library-error");
  const std::string folder = data.path().string() + "/";
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;  // a part of qvoLibraryError() after the load
  } const cases[] = {
      {"cut.q86", module.substr(0, 3000), folder + "cut.q86: file is truncated"},
      {"text.q86", "no ELF file at all", folder + "text.q86: "},
      {"empty.q86", "", folder + "empty.q86: "},
  };
  for (const Case& c : cases) {
    data.write(c.name, c.bytes);
    EXPECT_EQ(qvoLibraryOpen((folder + c.name).c_str()), nullptr) << c.name;
    EXPECT_NE(std::string(qvoLibraryError()).find(c.reason), std::string::npos) << c.name << ": " << qvoLibraryError();
  }
  // A bare name that names no file is not looked for; nothing was loaded.
  EXPECT_EQ(qvoLibraryOpen("libc.so.6"), nullptr);
  EXPECT_STREQ(qvoLibraryError(), "");
}

}  // namespace
