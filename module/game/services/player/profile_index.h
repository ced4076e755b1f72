// The process-wide list of player profiles and the choice of the active
// one, kept in "./Saves/colgen.rao": an XML document without a root
// element, an ActiveUser element followed by one User element per profile.
// It opens every listed profile's record at start and owns them.
//
// Every file is replaced in the safe-save order (".new" written and
// flushed, the old file moved to ".bak", ".new" renamed into place; at start
// recovery takes whichever whole copy remains), and the player-file writer
// lands files in the order they are handed over. An operation that changes
// a record and the index orders the two so that a kill at any instant
// leaves files that load as the state before it or after it:
// - adding: the record file lands before the index names it, and a new
//   profile takes a file number that no file, ".new" or ".bak" on disk has;
// - removing: the index without the profile lands first; only then are the
//   record and its ".new" and ".bak" deleted, and when that index cannot be
//   saved they stay;
// - loading: a record file that the index does not name is the leftover of
//   a cut operation and is neither read nor deleted.
// An index that is missing or has no whole copy is rebuilt from the record
// files on disk. One on disk that cannot be read is never saved over: the
// profiles come from a copy that names an active one, else from the
// records, and a profile added meanwhile plays without a record file, which
// no index would name once the index reads again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "module/game/services/player/profile_entry.h"
#include "module/game/services/player/user_record.h"

class ProfileIndex {
 public:
  // The index, made and loaded on the first call; when no profile is
  // active then, "DemoUser" is added.
  static ProfileIndex* instance();
  // Frees the index and its records without writing anything; the next
  // instance() loads again. For the end of the process and for tests.
  static void destroy();

  // Null while no profile is active.
  UserRecord* currentRecord();
  // Requires an active profile (std::out_of_range otherwise).
  ProfileEntry& currentEntry() { return entries.at(size_t(activeIndex)); }
  // Null for a name without an open record.
  UserRecord* recordFor(const std::string& name);

  // Creates a profile and makes it active; a name already listed is only
  // switched to.
  void addUser(std::string name);
  // Makes the named profile active; writes the index also when no profile
  // has the name.
  void switchTo(std::string name);
  // Removes the profile, its record and its files. False when nothing is
  // loaded, the name is not listed, or it is the only profile.
  bool removeUser(std::string name);

  // Construction steps.
  void createFileIfMissing();
  void load();

  // Read directly by the profiles screen.
  std::vector<ProfileEntry> entries;
  int32_t activeIndex = -1;

 private:
  ProfileIndex();
  pugi::xml_node activeUser() const;
  // The first User element after ActiveUser with that exact name.
  pugi::xml_node userElement(const std::string& name) const;
  // The name's hash, or the next number that no listed profile uses (and,
  // for a new profile, that no record file or copy on disk has).
  std::string fileNumberFor(const std::string& name, bool newProfile) const;
  // A new index listing every profile whose record file is on disk, in
  // place of one that was missing or had no whole copy; `namedActive`: the
  // active names its copies held, the newest first.
  void rebuildFromRecords(pugi::xml_document& index, bool wasMissing,
                          const std::vector<std::string>& namedActive) const;
  UserRecord* openRecord(const std::string& name, const std::string& file);
  void writeFile();

  std::unique_ptr<pugi::xml_document> document_;
  std::map<std::string, std::unique_ptr<UserRecord>> records_;
  // Whether the player was told that profiles added while the index
  // cannot be read are not saved.
  bool unsavedProfilesSaid_ = false;
};
