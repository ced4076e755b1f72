// The one place that knows which locations, tracks and shop items exist,
// read once from the catalogue list file and the shop file. It never
// changes after loading; what the player earned or bought lives in the
// profile's record.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "module/game/services/catalogue/location_data.h"
#include "module/game/services/catalogue/shop_item.h"

class GameCatalogue {
 public:
  // The catalogue, read on the first call.
  static GameCatalogue* instance();
  // Frees the catalogue and everything in it; the next instance() reads
  // the files again. For the end of the process and for tests.
  static void destroy();

  // Every location in file order; a location's position is its index.
  const std::vector<LocationData*>& getLocationList() const { return locationList_; }
  LocationData* findLocation(std::string_view name) const;
  // Walks the locations in order and each one's tracks in reading order;
  // compares without a trace line.
  TrackData* findTrack(std::string_view name) const;
  // Walks the categories in ascending byte order of their names.
  ShopItem* findShopItem(std::string_view name) const;
  // The items of a category in file order; empty for a category the shop
  // file does not name.
  const std::vector<ShopItem*>& getCategoryItems(std::string_view category) const;
  const std::vector<ShopItem*>& getTricks() const;
  ShopItem* findTrick(std::string_view name) const;
  bool hasTrick(std::string_view name) const;

 private:
  GameCatalogue() = default;
  void load();
  void loadLocations();
  void loadShop();

  std::vector<std::unique_ptr<LocationData>> locations_;
  std::vector<LocationData*> locationList_;
  std::vector<std::unique_ptr<ShopItem>> items_;
  std::map<std::string, std::vector<ShopItem*>, std::less<>> categories_;
};
