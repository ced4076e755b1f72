// What the purchase dialog, the tricks window and the end-of-run screen
// need beyond the menu kit: their sheets (the stars in two colours, the
// trick plate white so its tint shows), their texts, a purchase sound, and
// a catalogue of three locations whose tracks rate runs by completion,
// bonuses and tricks, with rewards 10, 20 and 40 for the stars.
#pragma once

#include <algorithm>
#include <memory>
#include <string>

#include "module/engine/test/fake_host.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/screens/test/screen_kit.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/user_record_access.h"

namespace screenkit {

inline constexpr Colour kEmptyStarColour{90, 20, 160};  // "end_game" (the stars' frame at rest)
inline constexpr Colour kFullStarColour{250, 160, 20};  // "scene_buttons" (a lit star)
inline constexpr Colour kPictureColour{10, 200, 200};   // "pictures": an item picture as a frame
inline constexpr Colour kShopColour{255, 255, 255};     // "shop_content": tints show as they are
// The first samples of "cash_register.wav".
inline constexpr int16_t kCashSample = 200;

inline const char kRunEndTexts[] = R"(<?xml version="1.0" encoding="utf-8"?>
<log>
  <ctrl_buy eng="Buy"/>
  <ctrl_cancel eng="Cancel"/>
  <ctrl_play eng="Play"/>
  <ctrl_back eng="Back"/>
  <ctrl_restart eng="Restart"/>
  <ctrl_continue eng="Continue"/>
  <store_need1_txt eng="Not enough coins"/>
  <store_need2_txt eng="You need"/>
  <track_descr1_txt eng="Tricks of the track"/>
  <track_descr2_txt eng="Buy them before the run"/>
  <victory_time_txt eng="Time"/>
  <victory_bonus_txt eng="Bonuses"/>
  <victory_score_txt eng="Points"/>
  <victory_tricks_txt eng="Tricks"/>
  <item_DOWNTOWN_STORY_01 eng="First steps"/>
  <item_DOWNTOWN_STORY_02 eng="Rooftops"/>
  <item_FLIP eng="Flip"/>
  <item_FLIP_des eng="Over and over"/>
  <item_ROLL eng="Roll"/>
  <item_ROLL_des eng="Down and round"/>
  <item_DIVE eng="Dive"/>
  <item_SPIN eng="Spin"/>
  <item_WALLRUN eng="Wall run"/>
  <item_GADGET_FORCEBLASTER eng="Force blaster"/>
</log>
)";

// DOWNTOWN: three story tracks (the third locked until DOWNTOWN_BONUS_01
// has 3 stars) and two bonus tracks; HARBOUR and TECHPARK one story track
// each. Story tracks 1 and 2 and the bonus tracks have tricks except
// DOWNTOWN_BONUS_02.
inline const char kRunEndLocations[] = R"(<?xml version="1.0" encoding="utf-8"?>
<LocationList>
  <Templates>
    <Reward Name="std"><R Count="1" Coins="10"/><R Count="2" Coins="20"/><R Count="3" Coins="40"/></Reward>
    <Stars Name="std"><Completed/><Bonuses/><Tricks/></Stars>
  </Templates>
  <Locations>
    <Location Name="DOWNTOWN">
      <Groups>
        <Group Name="STORY">
          <Track Name="DOWNTOWN_STORY_01"><Tricks><T Name="FLIP"/></Tricks><Reward Template="std"/><Stars Template="std"/></Track>
          <Track Name="DOWNTOWN_STORY_02"><Tricks><T Name="FLIP"/><T Name="ROLL"/></Tricks><Reward Template="std"/><Stars Template="std"/></Track>
          <Track Name="DOWNTOWN_STORY_03">
            <Conditions><Stars Required="3" Name="DOWNTOWN_BONUS_01" Subject="Track"/></Conditions>
            <Reward Template="std"/><Stars Template="std"/>
          </Track>
        </Group>
        <Group Name="BONUS">
          <Track Name="DOWNTOWN_BONUS_01"><Tricks><T Name="DIVE"/></Tricks><Reward Template="std"/><Stars Template="std"/></Track>
          <Track Name="DOWNTOWN_BONUS_02"><Reward Template="std"/><Stars Template="std"/></Track>
        </Group>
      </Groups>
    </Location>
    <Location Name="HARBOUR">
      <Groups><Group Name="STORY"><Track Name="HARBOUR_STORY_01"><Reward Template="std"/><Stars Template="std"/></Track></Group></Groups>
    </Location>
    <Location Name="TECHPARK">
      <Groups><Group Name="STORY"><Track Name="TECHPARK_STORY_01"><Reward Template="std"/><Stars Template="std"/></Track></Group></Groups>
    </Location>
  </Locations>
</LocationList>
)";

// Tricks in catalogue order FLIP (free), ROLL, DIVE, SPIN, WALLRUN (locked
// until DOWNTOWN_STORY_01 has 3 stars); one gadget.
inline const char kRunEndShop[] = R"(<Shop>
  <Category Name="TRICK">
    <Item Name="FLIP" Price="0" ShopImage="trick_flip"/>
    <Item Name="ROLL" Price="100" ShopImage="trick_roll"/>
    <Item Name="DIVE" Price="50" ShopImage="trick_dive"/>
    <Item Name="SPIN" Price="70" ShopImage="trick_spin"/>
    <Item Name="WALLRUN" Price="90" ShopImage="trick_wallrun">
      <Conditions><Stars Required="3" Name="DOWNTOWN_STORY_01" Subject="Track"/></Conditions>
    </Item>
  </Category>
  <Category Name="GADGETS"><Item Name="GADGET_FORCEBLASTER" Price="30" ShopImage="gadget_pic"/></Category>
</Shop>
)";

// One star achievement, so that a report shows the run's hook ran.
inline const char kRunEndAchievements[] = R"(<Achievements>
  <Group Type="STAR"><A API_NAME="STARS_3" value="3"/></Group>
</Achievements>)";

inline void writeRunEndKit() {
  auto& files = qkfake::FakeHost::get().files;
  auto put = [&](const std::vector<KitFile>& more) {
    for (const KitFile& file : more) files[file.name].bytes = file.bytes;
  };
  put(flatSheet("common_content2",
                {"button1", "button1_pressed", "button1_activ", "white_star", "InfoPlate_money_btn", "backButton",
                 "backButton_pressed", "backButton_activ", "playButton", "playButton_pressed", "playButton_activ"},
                kDialogColour));
  put(flatSheet("common_content1",
                {"shop_gadget_icon3", "shop_gadget_icon2", "up_line", "down_line", "title_underline", "star_light"},
                kMenuColour));
  put(flatSheet("shop_content", {"shopPlate", "shopPlateTop", "tickCorner_down", "shopCoinsIcon", "shopGreenCorner"},
                kShopColour));
  put(flatSheet("end_game",
                {"end_game_star", "star_area", "time_icon", "bonuses_icon", "score_icon", "tricksImage"},
                kEmptyStarColour));
  put(flatSheet("scene_buttons", {"reloadButton", "reloadButton_pressed", "reloadButton_activ", "end_game_star_full"},
                kFullStarColour));
  put(flatSheet("pictures", {"gadget_pic"}, kPictureColour));
  files["cash_register.wav"].bytes = wav(kCashSample);
  files["localization_all.xml"].bytes = kRunEndTexts;
  files["List_payed.xml"].bytes = kRunEndLocations;
  files["Shop_payed.xml"].bytes = kRunEndShop;
  files["Achievements.xml"].bytes = kRunEndAchievements;
  files["tricksWindow_BG_2048.png"].bytes = flatPng(8, 8, {1, 1, 1});
  for (const char* image : {"trick_flip.png", "trick_roll.png", "trick_dive.png"})
    files[image].bytes = flatPng(4, 4, {1, 2, 3});
}

// The active profile as its file holds it, once every save has landed.
inline std::unique_ptr<UserRecord> savedRecord() {
  const std::string path = UserRecordTestAccess::getPath(*UserRecord::current());
  PlayerFileWriter::instance()->waitIdle();
  XmlDocumentCache::instance()->remove(path);
  // The record takes its file's name within "./Saves/".
  auto record = std::make_unique<UserRecord>(path.substr(path.rfind('/') + 1), "saved");
  record->load();
  XmlDocumentCache::instance()->remove(path);
  return record;
}

// The saves of the active profile's file that landed so far.
inline size_t recordSaves() {
  const std::string path = UserRecordTestAccess::getPath(*UserRecord::current());
  PlayerFileWriter::instance()->waitIdle();
  const auto& renames = qkfake::FakeHost::get().renames;
  return size_t(std::count_if(renames.begin(), renames.end(), [&](const auto& r) { return r.second == path; }));
}

}  // namespace screenkit
