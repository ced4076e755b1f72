/*
 * Tests the run-time layer's file descriptors against the fixture's fake host. Each test fills
 * host() with folders, files or open errors, then calls _stat, _fstat, _open, _read, _write and
 * _close and checks both the results and errno. SetUp runs the module fixture's own set-up and
 * then QkCrtStartup, so every test starts with a started layer. Descriptors 0-2 are the standard
 * ones. Files and folders get 3 and up, and at most 32 of them are open at once. errno is cleared
 * before each check so that a stale value cannot pass.
 */
#include <gtest/gtest.h>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"

namespace {

class CrtFileTest : public ModuleTest {
 protected:
  // QkCrtStartup runs after the base set-up, so each test sees a freshly started layer.
  void SetUp() override {
    ModuleTest::SetUp();
    QkCrtStartup();
  }
};

TEST_F(CrtFileTest, StatTellsFoldersFromFilesAndMissingFromBoth) {
  host().directories.insert("data");
  // The second member, 1234567, comes back below as modificationTime 1234, its whole thousands.
  host().files["data/ten.bin"] = {std::string(10, 'x'), 1234567};
  struct qkcrt::stat out;
  ASSERT_EQ(qkcrt::_stat("data", &out), 0);
  // A folder stats as QK_S_IFDIR with size 0.
  EXPECT_EQ(out.mode, qkcrt::QK_S_IFDIR);
  EXPECT_EQ(out.size, 0);

  ASSERT_EQ(qkcrt::_stat("data/ten.bin", &out), 0);
  EXPECT_EQ(out.mode, qkcrt::QK_S_IFREG);
  EXPECT_EQ(out.size, 10);
  EXPECT_EQ(out.modificationTime, 1234);
  EXPECT_EQ(out.blockSize, 4096);
  EXPECT_EQ(out.userId, 1000);
  EXPECT_EQ(out.groupId, 1000);

  // errno is cleared first, so the next check proves that _stat itself set ENOENT.
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::_stat("data/none", &out), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ENOENT);
  // An empty path fails as well; errno is not checked for it.
  EXPECT_EQ(qkcrt::_stat("", &out), -1);

  const int descriptor = qkcrt::_open("data/ten.bin", "rb");
  // Opened files are numbered above the three standard descriptors.
  ASSERT_GE(descriptor, 3);
  ASSERT_EQ(qkcrt::_fstat(descriptor, &out), 0);
  EXPECT_EQ(out.size, 10);
  // Descriptor 1 was never opened here, yet it stats as a character device.
  ASSERT_EQ(qkcrt::_fstat(1, &out), 0);
  EXPECT_EQ(out.mode, qkcrt::QK_S_IFCHR);
}

TEST_F(CrtFileTest, BadDescriptorsAreRefusedWithEbadf) {
  // The list covers a negative value, the first and last file slots left unopened (3 and 34), the
  // gap 35-99, both ends of the socket range (100 and 131) and a far value. None is an open file,
  // so every call must fail.
  const int descriptors[] = {-1, 3, 34, 35, 99, 100, 131, 1000};
  for (int descriptor : descriptors) {
    char byte = 0;
    struct qkcrt::stat out;
    qkcrt::errnoRef() = 0;
    EXPECT_EQ(qkcrt::_read(descriptor, &byte, 1), -1) << descriptor;
    EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EBADF) << descriptor;
    qkcrt::errnoRef() = 0;
    EXPECT_EQ(qkcrt::_write(descriptor, &byte, 1), -1) << descriptor;
    EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EBADF) << descriptor;
    qkcrt::errnoRef() = 0;
    EXPECT_EQ(qkcrt::_close(descriptor), -1) << descriptor;
    EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EBADF) << descriptor;
    // _fstat must fail too, but its errno is not checked.
    EXPECT_EQ(qkcrt::_fstat(descriptor, &out), -1) << descriptor;
  }
  // The standard descriptors close successfully.
  for (int standard = 0; standard < 3; ++standard) EXPECT_EQ(qkcrt::_close(standard), 0);
  char byte;
  EXPECT_EQ(qkcrt::_read(77, &byte, 0), 0);  // a count of 0 asks nothing
}

TEST_F(CrtFileTest, OpenMapsTheHostsFileErrorsToErrno) {
  const struct {
    int32_t fileError;
    int expected;
  } rows[] = {{4, qkcrt::QK_ENOENT}, {10, qkcrt::QK_ENOENT}, {11, qkcrt::QK_ENOENT}, {1001, qkcrt::QK_EEXIST},
              {1003, qkcrt::QK_EACCES}, {1, qkcrt::QK_ENOMEM},     {1002, qkcrt::QK_ENOMEM}};
  // Host codes are mapped through one table: three codes share ENOENT and two share ENOMEM.
  for (const auto& row : rows) EXPECT_EQ(QkCrtErrnoFromFileError(row.fileError), row.expected) << row.fileError;

  qkcrt::errnoRef() = 0;
  // A file the host does not hold fails with ENOENT.
  EXPECT_EQ(qkcrt::_open("missing.txt", "rb"), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ENOENT);
  // openErrors makes the fake host fail this open with code 1003, so the mapping is checked on the
  // _open path as well.
  host().openErrors["locked"] = 1003;
  EXPECT_EQ(qkcrt::_open("locked", "wb"), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EACCES);
}

TEST_F(CrtFileTest, PathsAreMadeAbsoluteAgainstTheRootFolder) {
  host().files["dir/f.txt"] = {"x", 0};
  host().files["ram://dir/../g.txt"] = {"y", 0};
  // The path reaches the host as "dir/f.txt": the leading "./" is dropped and "sub/.." is removed.
  const int a = qkcrt::_open("./dir/sub/../f.txt", "rb");
  const int b = qkcrt::_open("ram://dir/../g.txt", "rb");
  EXPECT_GE(a, 3);
  EXPECT_GE(b, 3);
  ASSERT_EQ(host().openRequests.size(), 2u);
  EXPECT_EQ(host().openRequests[0].first, "dir/f.txt");
  EXPECT_EQ(host().openRequests[1].first, "ram://dir/../g.txt");  // a drive path is the host's to resolve
  char cwd[8];
  // The working folder is the root.
  EXPECT_STREQ(qkcrt::getcwd(cwd, sizeof cwd), "/");
  // A one-byte buffer cannot hold "/" and its terminator, so getcwd returns nullptr.
  EXPECT_EQ(qkcrt::getcwd(cwd, 1), nullptr);
}

TEST_F(CrtFileTest, AFolderOpensAsADescriptorWithoutAFile) {
  host().directories.insert("saves");
  const int descriptor = qkcrt::_open("saves", "rb");
  ASSERT_GE(descriptor, 3);
  ASSERT_NE(QkCrtFdRecordOf(descriptor), nullptr);
  // A folder's record is marked directory = 1 and carries no host handle.
  EXPECT_EQ(QkCrtFdRecordOf(descriptor)->directory, 1);
  EXPECT_EQ(QkCrtFdHandle(descriptor), 0);
  char byte;
  EXPECT_EQ(qkcrt::_read(descriptor, &byte, 1), -1);
  EXPECT_EQ(qkcrt::_close(descriptor), 0);
  // Closing the folder frees its record.
  EXPECT_EQ(QkCrtFdRecordOf(descriptor), nullptr);
}

TEST_F(CrtFileTest, ThirtyTwoDescriptorsAtMost) {
  host().files["f"] = {"x", 0};
  host().directories.insert("d");  // folders hold no host file, so the host's own limit is not reached
  // The 32 opens take descriptors 3 through 34 in order.
  for (int i = 0; i < 32; ++i) ASSERT_EQ(qkcrt::_open("d", "rb"), 3 + i);
  qkcrt::errnoRef() = 0;
  // A 33rd descriptor is refused with ENOMEM.
  EXPECT_EQ(qkcrt::_open("f", "rb"), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ENOMEM);
  EXPECT_EQ(qkcrt::_close(20), 0);
  // Closing 20 leaves it as the only free slot, and the next open takes it.
  EXPECT_EQ(qkcrt::_open("f", "rb"), 20);
}

}  // namespace
