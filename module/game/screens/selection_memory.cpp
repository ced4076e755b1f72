/*
 * Keeps one SelectionMemory per profile name in a process-wide map, made lazily when instance()
 * meets a name with no live record. Shop selections go through a fixed table that pairs each group
 * name with a member pointer, so setShopSelection needs no branch per group. The track setters and
 * getters check the location against kLocations first and fall back to defaults outside it.
 * destroyAll frees the records but keeps their keys, so later instance() calls build fresh ones.
 */
#include "module/game/screens/selection_memory.h"

#include <map>
#include <memory>

#include "module/game/services/player/profile_index.h"

namespace {

using Table = std::map<std::string, std::unique_ptr<SelectionMemory>>;

// The table is allocated once and never deleted, so it is not destroyed along with the other
// statics at exit.
Table& memoriesByProfile() {
  static auto* records = new Table;
  return *records;
}

struct ShopGroup {
  const char* name;
  // The pointer to member names which string field of the record this group writes.
  std::string SelectionMemory::*item;
};

constexpr ShopGroup kShopGroups[] = {
    {"GADGETS", &SelectionMemory::gadgetItem},
    {"TRICK", &SelectionMemory::trickItem},
    {"CLOTHING", &SelectionMemory::clothingItem},
};

}  // namespace

SelectionMemory* SelectionMemory::instance() {
  // operator[] inserts a null pointer for a new name, and the check below fills it; it also
  // refills an entry that destroyAll left null.
  std::unique_ptr<SelectionMemory>& record = memoriesByProfile()[ProfileIndex::instance()->currentEntry().name];
  if (!record) record = std::make_unique<SelectionMemory>();
  return record.get();
}

void SelectionMemory::destroyAll() {
  for (auto& [name, record] : memoriesByProfile()) record.reset();
}

void SelectionMemory::setShopSelection(const std::string& group, const std::string& item) {
  // Each entry is compared in turn; a group matching no entry writes nothing.
  for (const ShopGroup& g : kShopGroups)
    if (group == g.name) this->*g.item = item;
}

void SelectionMemory::setTrackSelection(int32_t location, const std::string& storyTrack,
                                        const std::string& bonusTrack, bool bonusTab) {
  // Values below 0 or from 3 up are rejected before the cast to size_t, which would otherwise turn
  // -1 into a huge index.
  if (!known(location)) return;
  storyTrack_[size_t(location)] = storyTrack;
  bonusTrack_[size_t(location)] = bonusTrack;
  bonusTab_[size_t(location)] = bonusTab;
}

std::pair<std::string, std::string> SelectionMemory::getTrackSelection(int32_t location) const {
  if (!known(location)) return {};
  return {storyTrack_[size_t(location)], bonusTrack_[size_t(location)]};
}

// The && short-circuits, so the array is never indexed outside 0-2.
bool SelectionMemory::getModeFlag(int32_t location) const { return known(location) && bonusTab_[size_t(location)]; }
