/*
 * Holds a single catalogue of locations, tracks and shop items. instance() builds and loads it on
 * the first call, and destroy() deletes it so that the next instance() reads the files again.
 * Loading reads the location list first, collecting its Reward and Stars templates by name before
 * building each location in file order, and then the shop, grouping items under their category's
 * name. The owning vectors keep the objects alive, while the pointer lists and categories serve
 * the lookups, which scan by name and return the first match or null.
 */
#include "module/game/services/catalogue/game_catalogue.h"

#include <cstring>

#include "module/game/base/build_config.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_elements.h"
#include "module/game/base/xml_file.h"
#include "module/game/services/catalogue/catalogue_names.h"

namespace {

// The single catalogue; null until instance() first runs and again after destroy().
GameCatalogue* catalogue = nullptr;

// Read whole through the host's file API by bare name, so the host's drive
// rules find it; pugixml detects the encoding. A missing or broken file
// leaves the document empty and its part of the catalogue with it.
void loadCatalogueFile(pugi::xml_document& document, const std::string& name) {
  loadXmlFile(document, name.c_str(), kXmlParseDefault, pugi::encoding_auto);
}

// Returns the first object whose nameEquals accepts the name, or null when none does.
template <typename Object>
Object* findByName(const std::vector<Object*>& objects, std::string_view name) {
  for (Object* object : objects)
    if (object->nameEquals(name)) return object;
  return nullptr;
}

}  // namespace

GameCatalogue* GameCatalogue::instance() {
  if (!catalogue) {
    catalogue = new GameCatalogue;
    // Loading happens once per instance, so a changed file is seen only after destroy().
    catalogue->load();
  }
  return catalogue;
}

void GameCatalogue::destroy() {
  delete catalogue;
  catalogue = nullptr;
}

void GameCatalogue::load() {
  loadLocations();
  loadShop();
}

void GameCatalogue::loadLocations() {
  // The templates point into the list file's document: every track copies
  // what it needs before the document goes.
  pugi::xml_document document;
  loadCatalogueFile(document, getShopListFile());
  const pugi::xml_node root = document.child("LocationList");
  CatalogueTemplates rewardTemplates;
  CatalogueTemplates starTemplates;
  for (const pugi::xml_node& child : elementChildren(root.child("Templates"))) {
    const std::string name = readText(child.attribute("Name"));
    // A later template with the same Name replaces the earlier one; elements other than Reward and
    // Stars are ignored.
    if (std::strcmp(child.name(), "Reward") == 0)
      rewardTemplates[name] = child;
    else if (std::strcmp(child.name(), "Stars") == 0)
      starTemplates[name] = child;
  }
  // Each location receives its position in file order.
  int32_t index = 0;
  for (const pugi::xml_node& child : elementChildren(root.child("Locations"))) {
    locations_.push_back(std::make_unique<LocationData>(child, index++, rewardTemplates, starTemplates));
    locationList_.push_back(locations_.back().get());
  }
}

void GameCatalogue::loadShop() {
  pugi::xml_document document;
  loadCatalogueFile(document, getShopFile());
  for (const pugi::xml_node& categoryElement : elementChildren(document.child("Shop"))) {
    // operator[] creates the category on first sight, so repeated categories of the same name
    // merge into one list.
    std::vector<ShopItem*>& category = categories_[readText(categoryElement.attribute("Name"))];
    for (const pugi::xml_node& itemElement : elementChildren(categoryElement)) {
      items_.push_back(std::make_unique<ShopItem>(itemElement));
      category.push_back(items_.back().get());
    }
  }
}

LocationData* GameCatalogue::findLocation(std::string_view name) const { return findByName(locationList_, name); }

// The name is compared exactly; the first match in location order wins.
TrackData* GameCatalogue::findTrack(std::string_view name) const {
  for (const LocationData* location : locationList_)
    for (TrackData* track : location->getTracks())
      if (track->getName() == name) return track;
  return nullptr;
}

ShopItem* GameCatalogue::findShopItem(std::string_view name) const {
  for (const auto& [category, items] : categories_)
    if (ShopItem* item = findByName(items, name)) return item;
  return nullptr;
}

const std::vector<ShopItem*>& GameCatalogue::getCategoryItems(std::string_view category) const {
  // A static empty list lets an unknown category still return a reference.
  static const std::vector<ShopItem*> none;
  auto found = categories_.find(category);
  return found == categories_.end() ? none : found->second;
}

const std::vector<ShopItem*>& GameCatalogue::getTricks() const { return getCategoryItems(kCategoryTrick); }

ShopItem* GameCatalogue::findTrick(std::string_view name) const { return findByName(getTricks(), name); }

bool GameCatalogue::hasTrick(std::string_view name) const { return findTrick(name) != nullptr; }
