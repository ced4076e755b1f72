/*
 * Test helpers for the dz archive: RawArchive lays an archive out byte by byte, and the DzTest
 * fixture prepares a host and binds the module to it. RawArchive::bytes writes the header in a
 * fixed order: magic, file count, directory count, version, file names, directory names, index
 * lists, part count, chunk count, chunk records, part names, compression parameters, and finally
 * the data. headerSize gives the size of everything before the data, which is where part-0 chunk
 * offsets start. SetUp starts the memory and compression subsystems, builds the API record and
 * binds the module to it; TearDown undoes these steps in reverse order. pack runs the packer, and
 * putArchive writes each part it returns under rom/.
 */
#include <fstream>
#include <iterator>

#include "host/boot/api_record.h"
#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "module/engine/api/api_bind.h"
#include "module/engine/dz/test/dz_test_fixture.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/engine_resets.h"

namespace {

// Little-endian writers. putU16 keeps only the low 16 bits of its argument.
void putU16(Bytes& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}
void putU32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
// Each name is written with a trailing zero byte, so a name of n characters takes n + 1 bytes.
void putText(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

}  // namespace

// The 9 covers a four-byte magic, two 16-bit counts and the version byte; the 4 covers the part
// and chunk counts; each chunk record is 4+4+4+2+2 = 16 bytes. For smallArchive: 13 + 32 + 6 + 6
// ("a.txt", "B.txt") + 4 ("Sub") + 2·3·2 for two lists = 73.
size_t RawArchive::headerSize() const {
  size_t size = 9 + 4 + 16 * chunks.size() + lzParams.size();
  for (const auto& name : files) size += name.size() + 1;
  for (const auto& name : dirs) size += name.size() + 1;
  // Each list takes two bytes per word, plus two more for the 0xFFFF terminator.
  for (const auto& list : lists) size += 2 * (list.size() + 1);
  for (const auto& name : partNames) size += name.size() + 1;
  return size;
}

Bytes RawArchive::bytes() const {
  Bytes out(magic.begin(), magic.end());
  putU16(out, uint32_t(files.size()));
  // A count of -1 means dirs.size() + 1, so smallArchive writes 2. A test can set any other value
  // to make the count disagree with the names.
  putU16(out, uint32_t(directoryCount >= 0 ? directoryCount : int(dirs.size()) + 1));
  out.push_back(version);
  for (const auto& name : files) putText(out, name);
  for (const auto& name : dirs) putText(out, name);
  for (const auto& list : lists) {
    for (uint16_t word : list) putU16(out, word);
    putU16(out, 0xFFFF);
  }
  // The same default rule applies here: -1 gives partNames.size() + 1, so an archive with no extra
  // part names records 1.
  putU16(out, uint32_t(partCount >= 0 ? partCount : int(partNames.size()) + 1));
  putU16(out, uint32_t(chunks.size()));
  // Offsets of part-0 chunks are relative to `data` and become absolute here: smallArchive's first
  // chunk, at offset 0, is written as 73. Offsets into other parts are written as given.
  const size_t base = headerSize();
  for (const Record& r : chunks) {
    putU32(out, r.part == 0 ? uint32_t(base + r.offset) : r.offset);
    putU32(out, r.stored);
    putU32(out, r.decoded);
    putU16(out, r.methods);
    putU16(out, r.part);
  }
  for (const auto& name : partNames) putText(out, name);
  out.insert(out.end(), lzParams.begin(), lzParams.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Each list holds a directory index followed by chunk indexes: a.txt is directory 0 with chunk 0,
// and B.txt is directory 1 ("Sub") with chunk 1. The zero chunk stores 0 bytes and decodes to 300.
RawArchive smallArchive() {
  RawArchive a;
  a.files = {"a.txt", "B.txt"};
  a.dirs = {"Sub"};
  a.lists = {{0, 0}, {1, 1}};
  a.chunks = {{0, 5, 5, QK_DZ_METHOD_STORED, 0}, {0, 0, 300, QK_DZ_METHOD_ZERO, 0}};
  a.data = {'h', 'e', 'l', 'l', 'o'};
  return a;
}

// The memory flags are set before the subsystems start. A failed ASSERT ends SetUp early, before
// the record is built or bound.
void DzTest::SetUp() {
  FileSystemTest::SetUp();
  useDataFolders();
  // Module memory straight from the C heap, where the sanitizers watch it.
  qvoConfigSetString("qvo", "MemFlags0", "OS_DIRECT");
  qvoConfigSetString("qvo", "MemFlags7", "OS_DIRECT");
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY | QVO_SUBSYSTEM_COMPRESSION), 0);
  ASSERT_EQ(qvoApiRecordBuildInto(&record_), 0);
  // From here on, the module's API calls go through the host's real record.
  QkBindAPI(&record_);
}

// Mounts are forgotten while the record's tables still exist. The temporary tree is removed only
// after that, by the base fixture's TearDown.
void DzTest::TearDown() {
  forgetDzMounts();
  qvoApiRecordFreeTables(&record_);
  FileSystemTest::TearDown();
}

void DzTest::putBytes(const std::string& relative, const Bytes& bytes) { put(relative, toText(bytes)); }

void DzTest::putArchive(const std::string& name, const std::map<int, Bytes>& parts, const dzpack::Options& options) {
  // The folder is everything up to and including the last '/', or empty when there is none. For
  // example, "sub/game.dz" gives "sub/", so part 1 with partNames[0] = "game.d1" goes to
  // rom/sub/game.d1.
  const std::string folder = name.find('/') == std::string::npos ? "" : name.substr(0, name.rfind('/') + 1);
  for (const auto& [index, bytes] : parts)
    putBytes("rom/" + (index == 0 ? name : folder + options.partNames[size_t(index - 1)]), bytes);
}

void DzTest::pack(const std::string& name, const std::vector<dzpack::Entry>& entries, const dzpack::Options& options) {
  std::map<int, Bytes> parts;
  std::string error;
  // A failed ASSERT here returns only from pack, so nothing is written. The calling test keeps
  // running, with the packer's error shown.
  ASSERT_TRUE(dzpack::BuildArchive(entries, options, &parts, &error)) << error;
  putArchive(name, parts, options);
}

// The "<not opened>" marker lets a test tell a failed open apart from an empty file. Reading goes
// on in 4096-byte blocks until qvoFileRead returns 0 or less.
std::string DzTest::readFile(const char* path) {
  const qvoFile file = qvoFileOpen(path, "rb");
  if (!file) return "<not opened>";
  std::string text;
  char buffer[4096];
  for (int32_t n; (n = qvoFileRead(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, size_t(n));
  qvoFileClose(file);
  return text;
}

// A missing file gives an empty string, because the failed stream yields no characters.
std::string DzTest::testData(const std::string& name) {
  std::ifstream in(std::string(QVO_DZ_TEST_DATA) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
