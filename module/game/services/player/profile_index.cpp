#include "module/game/services/player/profile_index.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "module/engine/api/api_stubs.h"
#include "module/engine/util/util.h"
#include "module/framework/platform/cc_log.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/safe_file.h"
#include "module/game/services/player/string_writer.h"
#include "module/game/world/base/xml_attributes.h"
#include "module/game/world/base/xml_file.h"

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
    if (node.type() == pugi::node_element && name == readText(node.attribute("Name"))) return node;
  return {};
}

std::string ProfileIndex::fileNumberFor(const std::string& name) const {
  // Names that differ only in letter case share a hash; each still gets a
  // file of its own.
  for (uint32_t number = QkHashStringNoCase(name.c_str());; ++number) {
    const std::string file = std::to_string(number);
    if (std::none_of(entries.begin(), entries.end(), [&](const ProfileEntry& e) { return e.file == file; }))
      return file;
  }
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
  recoverFile(kIndexPath, [](const pugi::xml_document& document) { return bool(document.child("ActiveUser")); });
  if (qkapi::qvoFileCheckExists(kIndexPath)) return;
  qkapi::qvoFileMakeDirectory(kSavesFolder);
  pugi::xml_document fresh;
  fresh.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
  fresh.append_child("ActiveUser").append_attribute("Name") = "";
  StringWriter writer;
  fresh.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
  PlayerFileWriter::instance()->submit(kIndexPath, std::move(writer.bytes));
}

void ProfileIndex::load() {
  PlayerFileWriter::instance()->waitIdle();
  document_ = std::make_unique<pugi::xml_document>();
  // An unreadable index (recovery found no whole copy) counts as none.
  if (!loadXmlFile(*document_, kIndexPath) || !activeUser()) {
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
    const std::string name = readText(node.attribute("Name"));
    if (records_.count(name)) {
      // A repeated profile is listed once; its later elements go.
      document_->remove_child(node);
      node = next;
      continue;
    }
    std::string file = readText(node.attribute("File"));
    if (!isFileNumber(file)) {
      file = fileNumberFor(name);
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
  const std::string file = fileNumberFor(name);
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

  // Whatever the writer still holds for the file lands first, then goes
  // with its copies, so a profile made again under the name starts afresh.
  PlayerFileWriter::instance()->waitIdle();
  deleteFileAndCopies(recordPath(entries[i].file));
  records_.erase(name);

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
  return true;
}
