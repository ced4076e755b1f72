/*
 * These tests mount application file systems through qvoFileAddUserFileSys, using in-memory fakes
 * that log each call and count any call made while the API lock is held. Each fake lives in
 * g_fakes and is selected by a template index, so plain function pointers reach separate state and
 * up to five distinct tables can exist at once. The fixture takes the API lock in SetUp, so
 * lockedCalls stays 0 only if the host releases it around every callback. The tests cover lookup
 * order, writes, slot limits, removal, stale handles and merged listings.
 */
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/core/file/test/file_test_fixture.h"
#include "host/core/system/api_lock.h"

namespace {

// Archive-like file systems held in memory. Each claims bare paths and
// paths with the prefix "arc://"; every call is logged with whether the
// host still held the API lock (it must not: callbacks are application
// code). The callbacks are templates so that several can be mounted.
struct FakeFileSystem {
  std::map<std::string, std::string> files;  // name without the prefix -> content
  std::vector<std::string> calls;
  // Counts calls made while the caller owned the API lock; every test expects 0.
  int lockedCalls = 0;
  // Opens minus closes, used to check that the host closes whatever it opens.
  int openHandles = 0;
  // The count argument of the most recent read, or -1 before any read.
  int lastReadCount = -1;
};
// There are five fakes so the limits test can build one table more than there are user slots.
FakeFileSystem g_fakes[5];

struct FakeFile {
  std::string name;
  // The offset for both reads and writes; a seek can move it past the end of the content.
  size_t position;
};

struct FakeListing {
  std::vector<std::string> names;
  // Index of the next name to hand out.
  size_t next;
};

void note(FakeFileSystem& fake, const std::string& call) {
  fake.calls.push_back(call);
  if (qvoApiLockOwnedByCaller()) ++fake.lockedCalls;
}

// The name inside the file system, or false for a path it does not claim.
bool nameOf(const char* path, std::string* name) {
  std::string text = path;
  if (text.rfind("arc://", 0) == 0)
    text = text.substr(6);
  else if (text.find("://") != std::string::npos)
    return false;
  // "/" and "." both mean the root, whose name is empty and whose listing holds every top-level
  // name.
  if (text == "/" || text == ".") text.clear();
  *name = text;
  return true;
}

template <int N>
void* fakeOpen(const char* path, const char* mode) {
  FakeFileSystem& fake = g_fakes[N];
  note(fake, std::string("open ") + path + " " + mode);
  std::string name;
  if (!nameOf(path, &name)) return nullptr;
  // Any of w, a or + in the mode lets a missing file be created, so "r+" creates one too. Only a
  // leading w empties an existing file.
  const bool writes = std::string(mode).find_first_of("wa+") != std::string::npos;
  if (!fake.files.count(name)) {
    if (!writes) return nullptr;
    fake.files[name] = "";
  }
  if (mode[0] == 'w') fake.files[name].clear();
  ++fake.openHandles;
  // The FakeFile belongs to the returned handle until fakeClose deletes it.
  return new FakeFile{name, 0};
}

template <int N>
int32_t fakeRead(void* buffer, int32_t size, int32_t count, void* handle) {
  FakeFileSystem& fake = g_fakes[N];
  note(fake, "read");
  fake.lastReadCount = count;
  auto* file = static_cast<FakeFile*>(handle);
  const std::string& content = fake.files[file->name];
  // The bytes left after the position, or 0 when the position is past the end.
  const size_t left = content.size() - std::min(content.size(), file->position);
  const size_t n = std::min(size_t(size) * size_t(count), left);
  content.copy(static_cast<char*>(buffer), n, file->position);
  file->position += n;
  // Returns whole items. With size 1, which the host always passes, this is the byte count.
  return int32_t(n / size_t(size));
}

int32_t fakeEof(void*) { return 0; }

template <int N>
int32_t fakeSeek(void* handle, int32_t offset, int32_t whence) {
  note(g_fakes[N], "seek");
  auto* file = static_cast<FakeFile*>(handle);
  const int64_t size = int64_t(g_fakes[N].files[file->name].size());
  const int64_t base = whence == 0 ? 0 : whence == 1 ? int64_t(file->position) : size;
  // Targets before 0 and whence values above 2 fail with 1. Targets past the end succeed.
  if (base + offset < 0 || whence > 2) return 1;
  file->position = size_t(base + offset);
  return 0;
}

int32_t fakeTell(void* handle) { return int32_t(static_cast<FakeFile*>(handle)->position); }

template <int N>
int32_t fakeClose(void* handle) {
  note(g_fakes[N], "close");
  --g_fakes[N].openHandles;
  delete static_cast<FakeFile*>(handle);
  return 0;
}

template <int N>
void* fakeListOpen(const char* path) {
  note(g_fakes[N], std::string("list ") + path);
  std::string name;
  if (!nameOf(path, &name)) return nullptr;
  // Only names under the folder are collected, and only their first component. For "dir/inner.txt"
  // the root listing yields "dir".
  const std::string prefix = name.empty() ? "" : name + "/";
  std::set<std::string> names;
  for (const auto& entry : g_fakes[N].files) {
    if (entry.first.rfind(prefix, 0) != 0) continue;
    const std::string rest = entry.first.substr(prefix.size());
    names.insert(rest.substr(0, rest.find('/')));
  }
  // An empty listing returns nullptr, which userIsDir treats as not a directory.
  if (names.empty()) return nullptr;
  return new FakeListing{{names.begin(), names.end()}, 0};
}

int32_t fakeListNext(void* listing, char* out, int32_t size) {
  auto* list = static_cast<FakeListing*>(listing);
  // Returns 1 at the end and 0 for a name; snprintf cuts names longer than size.
  if (list->next == list->names.size()) return 1;
  snprintf(out, size_t(size), "%s", list->names[list->next++].c_str());
  return 0;
}

int32_t fakeListClose(void* listing) {
  delete static_cast<FakeListing*>(listing);
  return 0;
}

template <int N>
int32_t fakeWrite(const void* buffer, int32_t size, int32_t count, void* handle) {
  note(g_fakes[N], "write");
  auto* file = static_cast<FakeFile*>(handle);
  std::string& content = g_fakes[N].files[file->name];
  const size_t n = size_t(size) * size_t(count);
  // Writing past the end first grows the content, so a gap left by a seek beyond the end is filled
  // with zero bytes.
  if (content.size() < file->position + n) content.resize(file->position + n);
  content.replace(file->position, n, static_cast<const char*>(buffer), n);
  file->position += n;
  return count;
}

template <int N>
int32_t fakeRemove(const char* path) {
  std::string name;
  // Returns 0 only when the path is claimed and a file was actually erased.
  return nameOf(path, &name) && g_fakes[N].files.erase(name) ? 0 : 1;
}

template <int N>
qvoFileUserFileSys tableOf(bool writable) {
  qvoFileUserFileSys table{};
  table.open = fakeOpen<N>;
  table.read = fakeRead<N>;
  table.eof = fakeEof;
  table.seek = fakeSeek<N>;
  table.tell = fakeTell;
  table.close = fakeClose<N>;
  table.listOpen = fakeListOpen<N>;
  table.listNext = fakeListNext;
  table.listClose = fakeListClose;
  if (writable) {
    table.write = fakeWrite<N>;
    table.remove = fakeRemove<N>;
  }
  return table;
}

bool called(const FakeFileSystem& fake, const std::string& call) {
  return std::find(fake.calls.begin(), fake.calls.end(), call) != fake.calls.end();
}

class UserFileSystems : public FileSystemTest {
 protected:
  void SetUp() override {
    FileSystemTest::SetUp();
    useDataFolders();
    // The fakes are reset so that logs and counters start empty in each test.
    for (FakeFileSystem& fake : g_fakes) fake = FakeFileSystem{};
    // The host holds the API lock while it runs; callbacks run without it.
    qvoApiLockCreate();
    qvoApiLock();
  }
  // The lock is released before it is destroyed, undoing SetUp in reverse order.
  void TearDown() override {
    qvoApiUnlock();
    qvoApiLockDestroy();
    FileSystemTest::TearDown();
  }

  // Most tests use only the first fake, which lands in the first user slot.
  FakeFileSystem& fake_ = g_fakes[0];
};

TEST_F(UserFileSystems, ReadOnlyFileSystemIsAskedFirstForBareNames) {
  fake_.files = {{"data/a.txt", "archive"}, {"data/only.txt", "only"}};
  // The same name on a host drive shows that the user file system is asked first for reads.
  put("ram/data/a.txt", "host");
  put("ram/data/host.txt", "host");
  const qvoFileUserFileSys table = tableOf<0>(false);
  ASSERT_EQ(qvoFileAddUserFileSys(&table), 0);
  const qvoFileDrive* drive = qvoFileDriveAt(QVO_FILE_DRIVE_USER_FIRST);
  ASSERT_TRUE(drive->active);
  EXPECT_TRUE(drive->readOnly);

  // Mixed case in the path still reaches the fake under its folded name.
  EXPECT_EQ(slurp("Data/A.txt"), "archive");
  EXPECT_TRUE(called(fake_, "open data/a.txt rb")) << "the cleaned path, folded";
  EXPECT_EQ(slurp("arc://data/only.txt"), "only");
  // A name the fake lacks falls through to the host drive.
  EXPECT_EQ(slurp("data/host.txt"), "host");
  EXPECT_EQ(fake_.lockedCalls, 0);
  // slurp and the queries below open and close through the callbacks, so the balance returns to 0.
  EXPECT_EQ(fake_.openHandles, 0) << "every open is closed";

  char out[16];
  EXPECT_STREQ(qvoFileGetFileString("data/a.txt", 7, out, sizeof out), "user");
  EXPECT_STREQ(qvoFileGetFileString("data/host.txt", 7, out, sizeof out), "ram://");
  EXPECT_EQ(qvoFileGetFileString("data/a.txt", 9, out, sizeof out), nullptr) << "no host path";
  EXPECT_EQ(qvoFileGetFileInt("data/only.txt", 2), 1);
  EXPECT_EQ(qvoFileGetFileInt("data/host.txt", 2), 0);
  EXPECT_EQ(qvoFileGetFileInt("data/a.txt", 2), 0) << "a host drive has it too";
  EXPECT_EQ(qvoFileGetFileInt("data/only.txt", 4), 4);
  EXPECT_EQ(qvoFileGetFileInt("data", 1), 1);

  // Reads go straight to the callbacks with the caller's sizes.
  const qvoFile file = qvoFileOpen("data/only.txt", "rb");
  char three[3];
  // The count of 3 reaches the callback unchanged.
  EXPECT_EQ(qvoFileRead(three, 1, 3, file), 3);
  EXPECT_EQ(fake_.lastReadCount, 3);
  EXPECT_EQ(qvoFileTell(file), 3);
  EXPECT_EQ(qvoFileGetSize(file), 4);
  // From position 3, an offset of -2 from the current position gives 1, and the byte there in
  // "only" is 'n'.
  EXPECT_EQ(qvoFileSeek(file, -2, 1), 0);
  EXPECT_EQ(qvoFileGetChar(file), 'n');
  // A read-only user drive refuses writes on an open file with an unsupported error.
  EXPECT_EQ(qvoFileWrite("x", 1, 1, file), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_UNSUPPORTED);
  qvoFileClose(file);
  EXPECT_EQ(fake_.lockedCalls, 0);

  // A write open on the user prefix is refused because the drive is read-only.
  EXPECT_EQ(qvoFileOpen("arc://data/new.txt", "wb"), 0);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_ACCESS);
  EXPECT_EQ(detail(), "Attempt to open read-only file arc://data/new.txt for writing");
  // A delete on a read-only drive fails, and the file stays in place.
  EXPECT_EQ(qvoFileDelete("arc://data/only.txt"), 1);
  EXPECT_EQ(fake_.files.count("data/only.txt"), 1u);
}

TEST_F(UserFileSystems, WritableFileSystemTakesWritesToItsOwnPrefix) {
  fake_.files = {{"saves/old.dat", "old"}};
  const qvoFileUserFileSys table = tableOf<0>(true);
  ASSERT_EQ(qvoFileAddUserFileSys(&table), 0);
  EXPECT_FALSE(qvoFileDriveAt(QVO_FILE_DRIVE_USER_FIRST)->readOnly);

  const qvoFile file = qvoFileOpen("ARC://Saves/New.dat", "wb");
  ASSERT_NE(file, 0);
  EXPECT_TRUE(called(fake_, "open arc://saves/new.dat wb"));
  EXPECT_EQ(qvoFileWrite("hello", 1, 5, file), 5);
  // With the direct flag, each write reaches the callback at once.
  EXPECT_EQ(fake_.files["saves/new.dat"], "hello") << "direct: no buffering";
  EXPECT_EQ(qvoFilePutChar('!', file), '!');
  qvoFileClose(file);
  // The character from qvoFilePutChar lands right after "hello".
  EXPECT_EQ(fake_.files["saves/new.dat"], "hello!");
  EXPECT_EQ(fake_.lockedCalls, 0);

  EXPECT_EQ(qvoFileDelete("arc://saves/new.dat"), 0);
  EXPECT_EQ(fake_.files.count("saves/new.dat"), 0u);

  // Bare writes still go to ram:// only; the folder chain is made there
  // because the user file system has the folder.
  const qvoFile bare = qvoFileOpen("saves/bare.dat", "wb");
  ASSERT_NE(bare, 0);
  qvoFileClose(bare);
  // A bare write lands on the ram drive, not in the fake.
  EXPECT_TRUE(present("ram/saves/bare.dat"));
  EXPECT_EQ(fake_.files.count("saves/bare.dat"), 0u);
}

TEST_F(UserFileSystems, LaterRegistrationsAreAskedFirst) {
  g_fakes[0].files = {{"x.txt", "first"}};
  g_fakes[1].files = {{"x.txt", "second"}};
  const qvoFileUserFileSys first = tableOf<0>(false);
  const qvoFileUserFileSys second = tableOf<1>(false);
  ASSERT_EQ(qvoFileAddUserFileSys(&first), 0);
  ASSERT_EQ(qvoFileAddUserFileSys(&second), 0);
  // The second mount answers the bare name before the first.
  EXPECT_EQ(slurp("x.txt"), "second");
  ASSERT_EQ(qvoFileRemoveUserFileSys(&second), 0);
  // Removing the second mount brings back the first mount's answer.
  EXPECT_EQ(slurp("x.txt"), "first");
}

TEST_F(UserFileSystems, RegistrationLimitsAndErrors) {
  const qvoFileUserFileSys tables[] = {tableOf<0>(false), tableOf<1>(false), tableOf<2>(true), tableOf<3>(false),
                                       tableOf<4>(false)};
  // Four user slots fill in order, starting at QVO_FILE_DRIVE_USER_FIRST.
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(qvoFileAddUserFileSys(&tables[i]), 0) << i;
    EXPECT_TRUE(qvoFileDriveAt(QVO_FILE_DRIVE_USER_FIRST + i)->active);
  }
  // A fifth table finds no free slot.
  EXPECT_EQ(qvoFileAddUserFileSys(&tables[4]), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_TOO_MANY);

  ASSERT_EQ(qvoFileRemoveUserFileSys(&tables[1]), 0);
  EXPECT_FALSE(qvoFileDriveAt(QVO_FILE_DRIVE_USER_FIRST + 1)->active);
  // The tables differ in their template callbacks, so tables[4] is a new table and fills the freed
  // slot.
  EXPECT_EQ(qvoFileAddUserFileSys(&tables[4]), 0) << "the first free slot";
  EXPECT_TRUE(qvoFileDriveAt(QVO_FILE_DRIVE_USER_FIRST + 1)->active);

  // tables[1] fails the second time because its copy is gone and no other mounted table equals it
  // byte for byte.
  EXPECT_EQ(qvoFileRemoveUserFileSys(&tables[1]), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_NOT_FOUND);
  EXPECT_EQ(detail(), "User callback not found for removal.");

  qvoFileUserFileSys missing = tableOf<0>(false);
  // listClose is one of the required callbacks, so the table is refused.
  missing.listClose = nullptr;
  EXPECT_EQ(qvoFileAddUserFileSys(&missing), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  EXPECT_EQ(qvoFileAddUserFileSys(nullptr), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
  // A null pointer is refused before any slot is searched.
  EXPECT_EQ(qvoFileRemoveUserFileSys(nullptr), 1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_PARAM);
}

TEST_F(UserFileSystems, RemovalClosesFilesAndDroppingLeavesThemDead) {
  fake_.files = {{"a.bin", "abc"}};
  const qvoFileUserFileSys table = tableOf<0>(false);
  ASSERT_EQ(qvoFileAddUserFileSys(&table), 0);
  const qvoFile removed = qvoFileOpen("a.bin", "rb");
  ASSERT_NE(removed, 0);
  // Removal closes the open file through the fake, and the descriptor then names no record.
  ASSERT_EQ(qvoFileRemoveUserFileSys(&table), 0);
  EXPECT_EQ(fake_.openHandles, 0) << "removal closed the file";
  EXPECT_EQ(qvoFileClose(removed), 1);

  ASSERT_EQ(qvoFileAddUserFileSys(&table), 0);
  const qvoFile dropped = qvoFileOpen("a.bin", "rb");
  ASSERT_NE(dropped, 0);
  // Dropping deactivates the drive but leaves both the record and the fake's handle open.
  qvoFileDropUserDrives();
  EXPECT_FALSE(qvoFileDriveAt(QVO_FILE_DRIVE_USER_FIRST)->active);
  EXPECT_EQ(fake_.openHandles, 1) << "dropping closes nothing";

  // A file system mounted in the same slot never sees the old handle.
  g_fakes[1].files = {{"a.bin", "xyz"}};
  const qvoFileUserFileSys next = tableOf<1>(false);
  // The remount reuses the first user slot, so that slot is active again, yet the old record is
  // still refused.
  ASSERT_EQ(qvoFileAddUserFileSys(&next), 0);
  // Clears any error left by the mount so that the checks below see only the Tell failure.
  takeError();
  EXPECT_EQ(qvoFileTell(dropped), -1);
  EXPECT_EQ(takeError(), QVO_FILE_ERR_GENERIC);
  EXPECT_EQ(detail(), "File system function invoked on deleted file system");
  EXPECT_EQ(severity(), QVO_SEVERITY_CALLER);
  // The new fake's seek is never called with the old handle.
  EXPECT_FALSE(called(g_fakes[1], "seek"));
  // Closing the stale record succeeds and frees it without calling into any fake.
  EXPECT_EQ(qvoFileClose(dropped), 0);
  EXPECT_EQ(qvoFileClose(dropped), 1) << "the record is free again";
  fake_.openHandles = 0;  // the application's own handle, never closed by the host
}

TEST_F(UserFileSystems, ListingsMergeHostAndUserNames) {
  fake_.files = {{"shared.txt", "u"}, {"z.txt", "u"}, {"dir/inner.txt", "u"}};
  put("ram/a.txt", "h");
  // Host and fake both hold shared.txt, differing only in case; the merged listing shows it once.
  put("ram/Shared.txt", "h");
  const qvoFileUserFileSys table = tableOf<0>(false);
  ASSERT_EQ(qvoFileAddUserFileSys(&table), 0);
  std::vector<std::string> names;
  qvoFileList* listing = qvoFileListDirectory(".");
  ASSERT_NE(listing, nullptr);
  char name[128];
  while (qvoFileListNext(listing, name, sizeof name) == 0) names.push_back(name);
  qvoFileListClose(listing);
  // The names arrive sorted, and "dir" comes from the fake's subfolder.
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "dir", "shared.txt", "z.txt"}));

  names.clear();
  listing = qvoFileListDirectory("arc://dir");
  ASSERT_NE(listing, nullptr) << "a prefix no host drive has is still offered to user file systems";
  while (qvoFileListNext(listing, name, sizeof name) == 0) names.push_back(name);
  qvoFileListClose(listing);
  // Only the fake holds this folder, so every name comes from it.
  EXPECT_EQ(names, (std::vector<std::string>{"inner.txt"}));
  EXPECT_EQ(fake_.lockedCalls, 0);
}

}  // namespace
