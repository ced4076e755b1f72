/*
 * Resolves game texts from one shared XML file that holds an attribute per language code, keeping
 * one Localization table per profile name in a process-wide map. instance() returns the active
 * profile's table; the first time a profile asks, chooseType picks its language from the record's
 * stored choice, the Steam language and the device language. Each lookup fetches the document from
 * XmlDocumentCache again, reads the current code's attribute, may fall back to English, and
 * appends one space. setLanguage writes the choice into the current record, and getLanguageNames
 * walks all eight codes and then restores the current one.
 */
#include "module/game/screens/localization.h"

#include <map>
#include <memory>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/user_record.h"

namespace {

// The index into this array is the language type used everywhere (0-7). Profile records store
// these indices, and codeOf and the English fallback read from it, so the order must not change.
constexpr const char* kCodes[8] = {"rus", "eng", "ger", "ita", "fre", "spa", "tur", "por"};
constexpr int kEnglish = 1;

// Tables by profile name. The tables outlive the map's entries at process
// exit, as screens may still hold them.
std::map<std::string, Localization*>& tablesByProfile() {
  // The map is allocated once and never freed, so it is still usable however late a screen asks
  // for a table.
  static auto* tables = new std::map<std::string, Localization*>;
  return *tables;
}

// The language a profile's table starts with; may note the Steam language
// in the record.
int chooseType(UserRecord* record) {
  // -1 stands for "no choice yet", both when there is no record and when the record stores none.
  int stored = record ? record->getLanguage() : -1;
  int32_t steam = HalvikSteamGetGameLanguage();
  // A Steam answer outside the table counts as none: for example, 9 becomes -1 and the other
  // sources decide.
  if (steam < 0 || steam > 7) steam = -1;
  if (stored < 0) {
    // With no stored choice and no Steam language, the device decides and nothing is written to
    // the record.
    if (steam == -1) return Localization::typeForDeviceLanguage(qkapi::qvoDeviceGetInt(QVO_DEVICE_PROP_LANGUAGE));
    if (record) record->setSteamLanguage(steam);
    return steam;
  }
  // A stored choice exists here, so record is non-null. When Steam reports a language other than
  // the one last noted, Steam wins for this run and is noted, but the stored choice is kept.
  // Example: stored 0, noted 1, Steam 5 gives type 5 and notes 5. On the next run Steam is still
  // 5, so the stored 0 is used.
  if (steam != -1 && steam != record->getSteamLanguage()) {
    record->setSteamLanguage(steam);
    return steam;
  }
  return stored;
}

}  // namespace

const char* Localization::codeOf(int type) { return type >= 0 && type < 8 ? kCodes[type] : nullptr; }

int Localization::typeForDeviceLanguage(int32_t deviceLanguage) {
  struct Entry {
    int32_t device;
    int type;
  };
  // Each pair maps a host device-language number to a type. Any value not listed, such as 0, 2 or
  // 17, gives English.
  static constexpr Entry kTable[] = {{1, 1}, {3, 2}, {4, 5}, {5, 3}, {6, 7}, {8, 6}, {16, 0}};
  for (const Entry& e : kTable)
    if (e.device == deviceLanguage) return e.type;
  return kEnglish;
}

Localization* Localization::instance() {
  ProfileIndex* index = ProfileIndex::instance();
  UserRecord* record = index->currentRecord();
  // Without a record, the empty name is the key, so every record-less call shares one table.
  std::string name = record ? index->currentEntry().name : std::string();
  auto& tables = tablesByProfile();
  auto found = tables.find(name);
  if (found != tables.end()) return found->second;
  // Each profile name gets exactly one table for the process. Later language changes go through
  // setLanguage on that same object.
  auto* table = new Localization(chooseType(record));
  tables.emplace(name, table);
  return table;
}

void Localization::destroyAll() {
  // Any table pointer a screen still holds dangles after this.
  for (auto& [name, table] : tablesByProfile()) delete table;
  tablesByProfile().clear();
}

Localization::Localization(int type) : type_(type) {
  // If the type is outside 0-7, setLanguageCode leaves code_ empty. Lookups then give only the
  // English fallback or " ".
  document_ = XmlDocumentCache::instance()->getDocument(fileName_);
  setLanguageCode(type);
}

pugi::xml_node Localization::document() {
  document_ = XmlDocumentCache::instance()->getDocument(fileName_);
  return document_;
}

std::string Localization::lookup(const std::string& key, bool englishFallback) {
  pugi::xml_node entry = document().child("log").child(key.c_str());
  // An empty attribute is treated like a missing one. For example, type 4 with an empty value
  // falls through to the English text when the fallback is allowed.
  std::string text = code_.empty() ? std::string() : entry.attribute(code_.c_str()).value();
  if (text.empty() && englishFallback) text = entry.attribute(kCodes[kEnglish]).value();
  // With no file, no key or no text, the result is a single " ".
  return text.empty() ? " " : text + " ";
}

std::string Localization::getString(std::string key) { return lookup(key, true); }
// Item names and descriptions never fall back to English: a language without its own text gets "
// ".
std::string Localization::getItemName(std::string id) { return lookup("item_" + id, false); }
std::string Localization::getItemDescription(std::string id) { return lookup("item_" + id + "_des", false); }

void Localization::setLanguage(int type) {
  // With no current record, only this table changes and nothing is saved.
  if (UserRecord* record = UserRecord::current()) record->setLanguage(type);
  type_ = type;
  setLanguageCode(type);
}

void Localization::setLanguageCode(int type) {
  scene2d::ccLog("TYPE = %i", type);
  if (const char* code = codeOf(type)) code_ = code;
}

std::vector<std::string> Localization::getLanguageNames() {
  // The document is fetched afresh: a handle kept from an earlier lookup
  // would dangle once the cache dropped its document.
  pugi::xml_node names = document().child("log").child("options_lang_but");
  // code_ is saved because each setLanguageCode call below overwrites it and logs "TYPE = n".
  // type_ is not touched.
  const std::string saved = code_;
  std::vector<std::string> result;
  for (int type = 0; type < 8; ++type) {
    setLanguageCode(type);
    // A missing attribute gives an empty string here, with no space appended.
    result.emplace_back(names.attribute(code_.c_str()).value());
  }
  code_ = saved;
  return result;
}
