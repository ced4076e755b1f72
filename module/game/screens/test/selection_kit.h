// The selection screens' data on top of the screens' kit: a catalogue of
// three locations (the second locked behind three stars in the first),
// the sheets and frames of the scrollers and plates, a picture per
// location and track in colours of their own, a shop of one item per
// group, and the texts the selection screens show.
#pragma once

#include <string>

#include "module/engine/test/fake_host.h"
#include "module/game/screens/test/screen_kit.h"
#include "module/game/screens/test/screen_texts.h"

namespace screenkit {

// Colours of the location pictures (2000 x 100, so that a drawn neighbour
// reaches into the window) and of the sheets.
inline constexpr Colour kDowntownColour{200, 30, 30};
// Each location gets a colour of its own, so a pixel probe can tell which location's picture is
// drawn in the window.
inline constexpr Colour kParkColour{30, 200, 30};
inline constexpr Colour kTechnoColour{30, 30, 200};
// This is a colour apart from kDialogColour, so a probe can tell the two common sheets apart.
inline constexpr Colour kCommonColour{240, 240, 240};  // "common_content1"
inline constexpr Colour kTrackSheetColour{250, 200, 0};  // "track_content"
inline constexpr Colour kShopSheetColour{0, 200, 250};  // "shop_content"

// DOWNTOWN has four story tracks and two bonus tracks. DT_2 lists the trick FLIP, and DT_3 costs
// 20 and needs two stars on DT_1. PARK costs 100 and needs three stars in DOWNTOWN, while TECHNO
// has no condition.
inline const char kSelectionCatalogue[] = R"(<?xml version="1.0" encoding="utf-8"?>
<LocationList>
  <Locations>
    <Location Name="DOWNTOWN">
      <Groups>
        <Group Name="STORY">
          <Track Name="DT_1"/>
          <Track Name="DT_2"><Tricks><T Name="FLIP"/></Tricks></Track>
          <Track Name="DT_3" UnlockPrice="20">
            <Conditions><Stars Required="2" Name="DT_1" Subject="Track"/></Conditions>
          </Track>
          <Track Name="DT_4"/>
        </Group>
        <Group Name="BONUS"><Track Name="DT_B1"/><Track Name="DT_B2"/></Group>
      </Groups>
    </Location>
    <Location Name="PARK" UnlockPrice="100">
      <Conditions><Stars Required="3" Name="DOWNTOWN" Subject="Location"/></Conditions>
      <Groups><Group Name="STORY"><Track Name="PARK_1"/></Group></Groups>
    </Location>
    <Location Name="TECHNO">
      <Groups><Group Name="STORY"><Track Name="TECHNO_1"/></Group></Groups>
    </Location>
  </Locations>
</LocationList>
)";

// G_TWO's shop image "g_missing" has no picture written by writeSelectionKit, while the other
// items' images get 4 x 4 files.
inline const char kSelectionShop[] = R"(<Shop>
  <Category Name="TRICK">
    <Item Name="FLIP" Price="0" ShopImage="trick_flip"/><Item Name="ROLL" Price="100" ShopImage="trick_roll"/>
  </Category>
  <Category Name="GADGETS">
    <Item Name="G_ONE" Price="30" ShopImage="g_one"/><Item Name="G_TWO" Price="40" ShopImage="g_missing"/>
  </Category>
  <Category Name="CLOTHING"><Item Name="C_ONE" Price="50" ShopImage="c_one"/></Category>
</Shop>
)";

// This has no header and no opening tag. It is the tail that writeSelectionKit puts in place of
// the kit's "</log>", and it closes the table itself. Its first character, a newline, is skipped
// there.
inline const char kSelectionTexts[] = R"(
  <pre_in eng="in"/>
  <loclist_select_tit eng="Locations"/>
  <ctrl_continue eng="Continue"/>
  <ctrl_back eng="Back"/>
  <ctrl_play eng="Play"/>
  <options_tit eng="Options"/>
  <tracks_story_but eng="Story"/>
  <tracks_bonus_but eng="Bonus"/>
  <store_equip_but eng="Equip"/>
  <store_unequip_but eng="Take off"/>
  <item_PARK eng="Park"/>
  <item_TECHNO eng="Techno"/>
  <item_DT_1 eng="First"/>
  <item_DT_2 eng="Second"/>
</log>
)";

// Later writes replace any earlier file of the same name in the fake host. The order is therefore
// the base kit first, then these sheets, pictures, catalogue, shop and texts.
inline void writeSelectionKit() {
  // Passing false leaves out the kit's own one-location catalogue and its shop images. The
  // catalogue and shop are written further down.
  writeKit(false);
  auto& files = qkfake::FakeHost::get().files;
  // Copies each file's bytes under its name, overwriting whatever writeKit already put there.
  auto put = [&](const std::vector<KitFile>& more) {
    for (const KitFile& file : more) files[file.name].bytes = file.bytes;
  };
  put(flatSheet("common_content1",
                {"shop_gadget_icon3", "up_line", "down_line", "title_underline", "slider_line", "slider", "track_lock",
                 "white_star", "dark_star"},
                kCommonColour));
  // This sheet keeps kDialogColour, so dialog probes written against the base kit still match. It
  // adds the back and play buttons' three frames each.
  put(flatSheet("common_content2",
                {"button1", "button1_pressed", "button1_activ", "white_star", "InfoPlate_money_btn", "backButton",
                 "backButton_pressed", "backButton_activ", "playButton", "playButton_pressed", "playButton_activ"},
                kDialogColour));
  // These are the track plates, stars, tabs and arrows the track screens use, all drawn in
  // kTrackSheetColour.
  put(flatSheet("track_content",
                {"arrow", "arrowSelected", "modes_bg", "story_normal", "story_pressed", "bonus_normal", "bonus_pressed",
                 "empty_track_plate", "track_plate", "track_plate_top", "light_star"},
                kTrackSheetColour));
  put(flatSheet("shop_content",
                {"emptyShopPlate", "shopPlate", "shopPlateTop", "shopGreenCorner", "tickCorner_down", "shopCoinsIcon",
                 "shop_equipButton"},
                kShopSheetColour));
  // Pictures are found by the location's name plus ".png".
  files["DOWNTOWN.png"].bytes = flatPng(2000, 100, kDowntownColour);
  files["PARK.png"].bytes = flatPng(2000, 100, kParkColour);
  files["TECHNO.png"].bytes = flatPng(2000, 100, kTechnoColour);
  // The colour of these small pictures is never probed. Only their presence matters, and
  // "g_missing.png" is left out.
  for (const char* image :
       {"DT_1.png", "34.png", "16.png", "trick_flip.png", "trick_roll.png", "g_one.png", "c_one.png"})
    files[image].bytes = flatPng(4, 4, {1, 2, 3});
  // The catalogue and the shop are stored as the files the screens read.
  files["List_payed.xml"].bytes = kSelectionCatalogue;
  files["Shop_payed.xml"].bytes = kSelectionShop;
  std::string texts = kTexts;
  // Cuts from "</log>" to the end and appends kSelectionTexts without its leading newline, so the
  // table keeps every kit key, gains these keys and ends with one "</log>". If "</log>" were
  // absent, find would give npos and replace would throw std::out_of_range.
  texts.replace(texts.find("</log>"), std::string::npos, kSelectionTexts + 1);
  files["localization_all.xml"].bytes = texts;
}

}  // namespace screenkit
