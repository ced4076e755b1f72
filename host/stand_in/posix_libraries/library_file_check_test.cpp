// Damaged game modules: copies of a real module cut short or with a
// program header pointing past the file's end are refused before the
// dynamic loader maps them (mapped, they would fault inside the loader and
// kill this test process), with the reason on the debugger output, and the
// engine run that meets one reports it and shuts down in order.
#include "host/stand_in/posix_libraries/library_file_check.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/boot/engine.h"
#include "host/core/ext/ext_library.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/test_support/temp_data_folder.h"

namespace fs = std::filesystem;

namespace {

using FileBytes = std::vector<char>;

FileBytes probeModule() {
  std::ifstream in(fs::read_symlink("/proc/self/exe").parent_path() / "modules" / "probe.q86", std::ios::binary);
  return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The end of the module's furthest segment in the file.
size_t segmentsEnd(const FileBytes& module) {
  Elf64_Ehdr header;
  std::memcpy(&header, module.data(), sizeof header);
  size_t end = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr program;
    std::memcpy(&program, module.data() + header.e_phoff + i * sizeof program, sizeof program);
    end = std::max(end, size_t(program.p_offset + program.p_filesz));
  }
  return end;
}

// The module with its first loadable segment's file offset set to `offset`.
FileBytes withSegmentOffset(FileBytes module, uint64_t offset) {
  Elf64_Ehdr header;
  std::memcpy(&header, module.data(), sizeof header);
  for (int i = 0; i < header.e_phnum; ++i) {
    char* at = module.data() + header.e_phoff + i * sizeof(Elf64_Phdr);
    Elf64_Phdr program;
    std::memcpy(&program, at, sizeof program);
    if (program.p_type != PT_LOAD) continue;
    program.p_offset = offset;
    std::memcpy(at, &program, sizeof program);
    break;
  }
  return module;
}

class DamagedModule : public ::testing::Test {
 protected:
  void write(const std::string& name, const FileBytes& bytes) {
    std::ofstream(data_.path() / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  std::string path(const std::string& name) { return (data_.path() / name).string(); }

  qvoTempDataFolder data_{"qvo-damaged-module"};
  const FileBytes module_ = probeModule();
};

TEST_F(DamagedModule, FilesCutShortOrPointingPastTheirEndAreRefused) {
  ASSERT_GT(module_.size(), 8192u);
  const FileBytes text = {'n', 'o', ' ', 'E', 'L', 'F'};
  struct Case {
    const char* name;
    FileBytes bytes;
    const char* problem;  // null: the dynamic loader's to judge
  } cases[] = {
      {"whole", module_, nullptr},
      {"the first 3000 bytes", FileBytes(module_.begin(), module_.begin() + 3000), "file is truncated"},
      {"cut inside the ELF header", FileBytes(module_.begin(), module_.begin() + 40), "file is truncated"},
      {"cut inside the program headers", FileBytes(module_.begin(), module_.begin() + 100), "file is truncated"},
      {"one byte short of the last segment", FileBytes(module_.begin(), module_.begin() + long(segmentsEnd(module_)) - 1),
       "file is truncated"},
      {"a segment past the end", withSegmentOffset(module_, module_.size()), "file is truncated"},
      {"a segment offset that wraps around", withSegmentOffset(module_, ~uint64_t{0} - 16), "file is truncated"},
      {"no ELF file", text, nullptr},
      {"empty", {}, nullptr},
  };
  for (const Case& c : cases) {
    write("module.q86", c.bytes);
    const char* problem = qvoLibraryFileProblem(path("module.q86").c_str());
    EXPECT_STREQ(problem, c.problem) << c.name;
  }
  EXPECT_EQ(qvoLibraryFileProblem(path("missing.q86").c_str()), nullptr);
}

TEST_F(DamagedModule, OpeningOneFailsWithTheReasonOnTheDebuggerOutput) {
  write("cut.q86", FileBytes(module_.begin(), module_.begin() + 3000));
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoLibraryOpen(path("cut.q86").c_str()), nullptr);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find(path("cut.q86") + ": file is truncated\n"), std::string::npos) << output;
}

TEST_F(DamagedModule, TheEngineRunReportsItAndShutsDown) {
  write("game.q86", FileBytes(module_.begin(), module_.begin() + 3000));
  data_.write("qvo.ycf", "[QVO]\nSysStackSize = 0x40000\n");
  testing::internal::CaptureStderr();
  const int status = qvoEngineRun();
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1) << "no game could be started";
  EXPECT_NE(output.find("game.q86: file is truncated\n"), std::string::npos) << output;
  // The reason reaches the dialog, not only the debugger output.
  EXPECT_NE(output.find("Couldn't load .q86 file: " + path("game.q86") + ". Error " + path("game.q86") +
                        ": file is truncated\n"),
            std::string::npos)
      << output;
  EXPECT_EQ(qvoSubsystemMask(), 0u);
}

}  // namespace
