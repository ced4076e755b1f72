#include "module/game/services/player/profile_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <tuple>

#include "module/engine/api/api_stubs.h"
#include "module/engine/util/notice.h"
#include "module/engine/util/util.h"
#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/base/xml_file.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/safe_file.h"
#include "module/game/services/player/string_writer.h"

using scene2d::ccLog;

namespace {

constexpr char kIndexPath[] = "./Saves/colgen.rao";
constexpr char kDefaultProfile[] = "DemoUser";

ProfileIndex* g_index = nullptr;

// A record file number from the index is part of a path: only 1-10
// decimal digits within 32 bits are taken as they are.
bool isFileNumber(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return std::strtoull(text.c_str(), nullptr, 10) <= 0xFFFFFFFFull;
}

std::string recordPath(const std::string& file) { return kSavesFolder + file + ".dat"; }

bool holdsIndex(const pugi::xml_document& document) { return bool(document.child("ActiveUser")); }

// Profiles are the User elements; an element of another name (from a newer
// version) is not one, and stays in the document as it was read.
bool isProfileElement(const pugi::xml_node& node) {
  return node.type() == pugi::node_element && std::strcmp(node.name(), "User") == 0;
}

// A record file on disk: its profile's name and its file number.
struct RecordOnDisk {
  std::string name;
  uint64_t number;
  std::string file;
  int64_t writtenMs = 0;

  // By name, the higher file number first.
  bool operator<(const RecordOnDisk& other) const {
    return std::tie(name, other.number, file) < std::tie(other.name, number, other.file);
  }
};

// The file numbers of the saves folder's record files, also of those left
// only as ".new" or ".bak".
std::set<std::string> recordFilesOnDisk() {
  std::set<std::string> files;
  qvoFileList* listing = qkapi::qvoFileListDirectory(kSavesFolder);
  if (!listing) return files;
  char entry[256];
  while (qkapi::qvoFileListNext(listing, entry, sizeof entry) == 0) {
    const std::string_view name(entry);
    for (std::string_view suffix : {".dat", ".dat.new", ".dat.bak"}) {
      if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix) continue;
      const std::string file(name.substr(0, name.size() - suffix.size()));
      if (isFileNumber(file)) files.insert(file);
      break;
    }
  }
  qkapi::qvoFileListClose(listing);
  return files;
}

// The active profile a copy of the index names, also a copy cut short or
// damaged after its ActiveUser element (the parser keeps what it read
// before an error); empty when it names none.
std::string activeNameIn(const std::string& path) {
  std::string bytes;
  if (!qkapi::qvoFileCheckExists(path.c_str()) || !readWholeFile(path, bytes)) return {};
  pugi::xml_document document;
  document.load_buffer(bytes.data(), bytes.size(), kXmlParseDefault, pugi::encoding_utf8);
  return readText(document.child("ActiveUser").attribute("Name"));
}

}  // namespace

ProfileIndex* ProfileIndex::instance() {
  if (!g_index) {
    // Published before loading: records ask for the active one while they load.
    g_index = new ProfileIndex;
    g_index->createFileIfMissing();
    g_index->load();
    if (g_index->activeIndex == -1 || !g_index->currentRecord()) g_index->addUser(kDefaultProfile);
  }
  return g_index;
}

void ProfileIndex::destroy() {
  delete g_index;
  g_index = nullptr;
}

ProfileIndex::ProfileIndex() = default;

UserRecord* ProfileIndex::currentRecord() {
  if (activeIndex < 0 || size_t(activeIndex) >= entries.size()) return nullptr;
  return recordFor(entries[size_t(activeIndex)].name);
}

UserRecord* ProfileIndex::recordFor(const std::string& name) {
  auto it = records_.find(name);
  return it == records_.end() ? nullptr : it->second.get();
}

pugi::xml_node ProfileIndex::activeUser() const {
  return document_ ? document_->child("ActiveUser") : pugi::xml_node();
}

pugi::xml_node ProfileIndex::userElement(const std::string& name) const {
  for (pugi::xml_node node = activeUser().next_sibling(); node; node = node.next_sibling())
    if (isProfileElement(node) && name == readText(node.attribute("Name"))) return node;
  return {};
}

std::string ProfileIndex::fileNumberFor(const std::string& name, bool newProfile) const {
  // Names that differ only in letter case share a hash; each still gets a
  // file of its own. A new profile never takes the files a cut operation
  // left behind.
  for (uint32_t number = QkHashStringNoCase(name.c_str());; ++number) {
    const std::string file = std::to_string(number);
    if (std::any_of(entries.begin(), entries.end(), [&](const ProfileEntry& e) { return e.file == file; })) continue;
    if (newProfile && fileOrCopiesExist(recordPath(file))) continue;
    return file;
  }
}

void ProfileIndex::rebuildFromRecords(pugi::xml_document& index, bool wasMissing,
                                      const std::vector<std::string>& namedActive) const {
  std::vector<RecordOnDisk> found;
  for (const std::string& file : recordFilesOnDisk()) {
    const std::string path = recordPath(file);
    recoverFile(path, holdsRecord);
    // A record that cannot be read still names its profile in a copy.
    const std::string copy = wholeCopyOf(path, holdsRecord);
    pugi::xml_document record;
    if (copy.empty() || !loadXmlFile(record, copy.c_str())) continue;
    std::string name = readText(record.child("Root").child("User").attribute("Name"));
    if (!name.empty()) found.push_back(RecordOnDisk{std::move(name), std::strtoull(file.c_str(), nullptr, 10), file});
  }
  // A stable order whatever the folder listing's. A name held by two files
  // is listed with the higher number: a profile's own file is the first
  // number from its name's hash past every file on disk, so the lower one
  // is what a cut add or removal left behind before the name was added
  // again (and the index never named it since).
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end(),
                          [](const RecordOnDisk& a, const RecordOnDisk& b) { return a.name == b.name; }),
              found.end());

  // The last active profile stays active: the one a surviving copy of the
  // index names, else the one whose record was written last (play writes
  // the active profile's record), else the first.
  const RecordOnDisk* active = found.empty() ? nullptr : &found.front();
  for (RecordOnDisk& record : found) {
    record.writtenMs = qkapi::qvoFileGetFileInt(recordPath(record.file).c_str(), 5);
    if (record.writtenMs > active->writtenMs) active = &record;
  }
  for (const std::string& name : namedActive) {
    auto named = std::find_if(found.begin(), found.end(), [&](const RecordOnDisk& r) { return r.name == name; });
    if (named == found.end()) continue;
    active = &*named;
    break;
  }

  index.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
  index.append_child("ActiveUser").append_attribute("Name") = active ? active->name.c_str() : "";
  for (const RecordOnDisk& record : found) {
    pugi::xml_node user = index.append_child("User");
    user.append_attribute("Name") = record.name.c_str();
    user.append_attribute("File") = record.file.c_str();
  }
  if (!found.empty() || !wasMissing)
    ccLog("%s %s: rebuilt from %zu record files", kIndexPath, wasMissing ? "was missing" : "had no whole copy",
          found.size());
}

UserRecord* ProfileIndex::openRecord(const std::string& name, const std::string& file) {
  auto record = std::make_unique<UserRecord>(file + ".dat", name);
  record->load();
  return (records_[name] = std::move(record)).get();
}

void ProfileIndex::writeFile() {
  if (!document_) return;
  StringWriter writer;
  document_->save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
  PlayerFileWriter::instance()->submit(kIndexPath, std::move(writer.bytes));
}

void ProfileIndex::createFileIfMissing() {
  PlayerFileWriter::instance()->waitIdle();
  // Read before recovery sets a damaged index aside: the newest copy first.
  std::vector<std::string> namedActive;
  for (const char* copy : {".new", "", ".bak"})
    if (std::string name = activeNameIn(kIndexPath + std::string(copy)); !name.empty()) namedActive.push_back(name);
  const Recovery recovery = recoverFile(kIndexPath, holdsIndex);
  if (recovery == Recovery::kUnreadable) {
    // Kept as it is: the profiles come from what can be read, and the
    // index on disk is never written.
    // A copy that names no active profile (the one a first start leaves)
    // lists none: the records on disk still name theirs.
    document_ = std::make_unique<pugi::xml_document>();
    const std::string copy = wholeCopyOf(kIndexPath, holdsIndex);
    if (copy.empty() || !loadXmlFile(*document_, copy.c_str()) ||
        !*readText(document_->child("ActiveUser").attribute("Name"))) {
      document_ = std::make_unique<pugi::xml_document>();
      rebuildFromRecords(*document_, false, namedActive);
    }
    return;
  }
  if (qkapi::qvoFileCheckExists(kIndexPath)) return;
  qkapi::qvoFileMakeDirectory(kSavesFolder);
  // Missing or without a whole copy, the index is made again from the
  // records, which still name their profiles: none is dropped. With no
  // record on disk this is the first start's empty index.
  document_ = std::make_unique<pugi::xml_document>();
  rebuildFromRecords(*document_, recovery != Recovery::kNoWholeCopy, namedActive);
  writeFile();
}

void ProfileIndex::load() {
  PlayerFileWriter::instance()->waitIdle();
  // The index just made stands in for one that could not be written or
  // read; one that recovery could not move aside counts as none.
  auto onDisk = std::make_unique<pugi::xml_document>();
  if (loadXmlFile(*onDisk, kIndexPath) && holdsIndex(*onDisk)) document_ = std::move(onDisk);
  if (!activeUser()) {
    document_.reset();
    return;
  }
  const std::string active = readText(activeUser().attribute("Name"));
  if (active.empty()) return;

  for (pugi::xml_node node = activeUser().next_sibling(); node;) {
    pugi::xml_node next = node.next_sibling();
    if (node.type() != pugi::node_element) {
      node = next;
      continue;
    }
    ccLog("%s", node.name());
    if (!isProfileElement(node)) {
      node = next;
      continue;
    }
    const std::string name = readText(node.attribute("Name"));
    if (records_.count(name)) {
      // A repeated profile is listed once; its later elements go.
      document_->remove_child(node);
      node = next;
      continue;
    }
    std::string file = readText(node.attribute("File"));
    if (!isFileNumber(file)) {
      // Most likely the profile's own file, also when it is on disk.
      file = fileNumberFor(name, false);
      pugi::xml_attribute attribute = node.attribute("File");
      (attribute ? attribute : node.append_attribute("File")) = file.c_str();
    }
    entries.push_back(ProfileEntry{name, file});
    openRecord(name, file);
    ccLog(">>>>> inited -%s", name.c_str());
    node = next;
  }
  switchTo(active);
}

void ProfileIndex::addUser(std::string name) {
  ccLog("Create name - %s", name.c_str());
  if (std::any_of(entries.begin(), entries.end(), [&](const ProfileEntry& e) { return e.name == name; })) {
    switchTo(name);
    return;
  }
  if (!document_) {
    document_ = std::make_unique<pugi::xml_document>();
    document_->append_child("ActiveUser").append_attribute("Name") = "";
  }
  // The record file lands first (the writer keeps this order): the index
  // never names a profile whose record is not on disk.
  const std::string file = fileNumberFor(name, true);
  PlayerFileWriter* writer = PlayerFileWriter::instance();
  if (writer->keptAsItIs(kIndexPath)) {
    // An index that cannot be read is not saved: a record made now would be
    // named by no index once it reads again. The profile plays unsaved.
    writer->keepMissing(recordPath(file));
    if (!writer->keptAsItIs(kSavesFolder) && !unsavedProfilesSaid_)
      QkNotice("Profiles added now are played but not saved: %s cannot be read, and would not list them\n",
               kIndexPath);
    unsavedProfilesSaid_ = true;
  }
  pugi::xml_node user = document_->append_child("User");
  user.append_attribute("Name") = name.c_str();
  user.append_attribute("File") = file.c_str();
  entries.push_back(ProfileEntry{name, file});
  switchTo(name);
}

void ProfileIndex::switchTo(std::string name) {
  ccLog("SwithcTo name - %s", name.c_str());
  if (!document_) return;
  if (pugi::xml_node user = userElement(name)) {
    UserRecord* record = recordFor(name);
    if (!record) record = openRecord(name, readText(user.attribute("File")));
    record->applySoundSettings();
    activeUser().attribute("Name") = name.c_str();
  }
  writeFile();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name != name) continue;
    activeIndex = int32_t(i);
    break;
  }
}

bool ProfileIndex::removeUser(std::string name) {
  ccLog("Remove name - %s", name.c_str());
  if (!document_) return false;
  auto found = std::find_if(entries.begin(), entries.end(), [&](const ProfileEntry& e) { return e.name == name; });
  if (found == entries.end()) return false;
  // The last profile stays: without one the game has no record.
  if (entries.size() == 1) return false;
  const size_t i = size_t(found - entries.begin());
  const std::string path = recordPath(entries[i].file);
  records_.erase(name);
  // Its parsed file goes too: a profile made again under the name reads
  // its own new file.
  XmlDocumentCache::instance()->remove(path);

  std::string next;
  if (name == readText(activeUser().attribute("Name"))) {
    next = entries[i == 0 ? 1 : i - 1].name;
    activeUser().attribute("Name") = next.c_str();
  }
  if (pugi::xml_node user = userElement(name)) document_->remove_child(user);
  entries.erase(entries.begin() + std::ptrdiff_t(i));
  if (int32_t(i) < activeIndex) --activeIndex;
  switchTo(next);
  writeFile();

  // The files go only once the index without the profile has landed (and
  // with it every save of the record handed over before): a kill before
  // then loads the profile as it was, one after it does not list it.
  if (PlayerFileWriter::instance()->waitForLanding(kIndexPath))
    deleteFileAndCopies(path);
  else
    ccLog("%s is kept: the index could not be saved without it", path.c_str());
  return true;
}
