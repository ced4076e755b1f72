#include "tools/sampledata/art_table.h"

#include <string>
#include <vector>

#include <pugixml.hpp>

#include <set>
#include <stdexcept>

#include "tools/fontsample/block_font.h"
#include "tools/sampledata/flat_art.h"

namespace sampledata {
namespace {

struct Size {
  int width, height;
};

// A sheet of the menus: each frame "<name>_2048.png", the sheet
// "<sheet>_2048.plist".
struct SheetRow {
  const char* bundle;
  const char* sheet;
  std::vector<std::pair<std::string, Size>> frames;
};

// A button's three states.
std::vector<std::pair<std::string, Size>> trio(const std::string& name, Size size) {
  return {{name, size}, {name + "_pressed", size}, {name + "_activ", size}};
}

std::vector<std::pair<std::string, Size>> join(std::vector<std::vector<std::pair<std::string, Size>>> parts) {
  std::vector<std::pair<std::string, Size>> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<SheetRow> menuSheets() {
  const Size button{200, 200};
  return {
      {kGuiArchive, "common_content1",
       {{"up_line", {1800, 12}}, {"down_line", {1800, 12}}, {"title_underline", {1100, 8}},
        {"slider_line", {1210, 12}}, {"slider", {60, 60}}, {"track_lock", {160, 200}}, {"white_star", {70, 70}},
        {"dark_star", {90, 90}}, {"shop_gadget_icon2", {180, 180}}, {"shop_gadget_icon3", {180, 180}},
        {"GADGET_FORCEBLASTER_white", {90, 90}}, {"row_light", {833, 82}}, {"mainMenu_scroller_star", {40, 40}}}},
      {kGuiArchive, "common_content2",
       join({trio("backButton", button), trio("playButton", button), trio("button1", {520, 150}),
             trio("button2", {780, 200}), trio("coins_button", button)})},
      {kGuiArchive, "track_content",
       {{"arrow", {120, 200}}, {"arrowSelected", {120, 200}}, {"modes_bg", {900, 150}},
        {"story_normal", {360, 120}}, {"story_pressed", {360, 120}}, {"bonus_normal", {360, 120}},
        {"bonus_pressed", {360, 120}}, {"empty_track_plate", {600, 440}}, {"track_plate", {600, 440}},
        {"track_plate_top", {600, 110}}, {"light_star", {100, 100}}}},
      {kGuiArchive, "shop_content",
       {{"emptyShopPlate", {386, 346}}, {"shopPlate", {386, 346}}, {"shopPlateTop", {380, 90}},
        {"shopGreenCorner", {120, 120}}, {"tickCorner_down", {120, 120}}, {"shopCoinsIcon", {70, 70}},
        {"shop_equipButton", {360, 110}}, {"shop_gadgets", {150, 150}}, {"shop_tricks", {150, 150}},
        {"shop_clothes", {150, 150}}}},
      {kGuiArchive, "info_plate_content",
       {{"InfoPlate_BG", {620, 110}}, {"InfoPlate_star_btn", {80, 80}}, {"InfoPlate_money_btn", {80, 80}}}},
      {kGuiArchive, "main_menu_content",
       join({{{"mainMenu_tembra", {900, 300}}}, trio("mainMenu_shop", {700, 170})})},
      {kGuiArchive, "option_dialog_content",
       {{"options_musicIcon", {110, 110}}, {"options_soundIcon", {110, 110}}, {"options_languageIcon", {110, 110}},
        {"options_sliderBG", {820, 40}}, {"options_slider", {60, 80}}}},
      {kGuiArchive, "pause_content", {{"dark", {2, 2}}}},
      {kTrackArchive, "end_game",
       {{"star_area", {700, 250}}, {"end_game_star", {180, 180}}, {"end_game_star_full", {180, 180}},
        {"star_light", {200, 200}}, {"time_icon", {90, 90}}, {"bonuses_icon", {90, 90}}, {"score_icon", {90, 90}},
        {"tricksImage", {90, 90}}}},
      {kTrackArchive, "scene_buttons",
       join({trio("pauseButton", button), trio("reloadButton", button), trio("exit", button),
             trio("backButton", button), trio("soundButton", button), trio("soundButtonOff", button),
             trio("musicButton", button), trio("musicButtonOff", button), trio("playButton", button)})},
  };
}

// A sheet whose frame names are given whole, "<sheet>.plist".
struct NamedSheet {
  const char* bundle;
  std::string sheet;
  std::vector<std::string> frames;
  Size size;
};

std::vector<std::string> numbered(const std::string& stem, int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + "_" + std::to_string(i) + ".png");
  return names;
}

std::vector<NamedSheet> runSheets() {
  std::vector<std::string> digits = {"num_+.png"};
  for (int d = 0; d <= 9; ++d) digits.push_back("num_" + std::to_string(d) + ".png");
  std::vector<std::string> antibot;
  for (int i = 0; i <= 9; ++i) antibot.push_back("antibot_v2.000" + std::to_string(i) + ".png");
  return {
      {kTrackArchive, "bonus_v4", numbered("bonus_v4", 4), {64, 64}},
      {kTrackArchive, "bonus_v4_off", numbered("bonus_v4_off", 3), {64, 64}},
      {kTrackArchive, "credits", numbered("credits", 4), {48, 48}},
      {kTrackArchive, "credits_off", numbered("credits_off", 3), {48, 48}},
      {kTrackArchive, "bonus_num", digits, {24, 32}},
      {kTrackArchive, "antibot", antibot, {96, 96}},
      {kTrackArchive, "trick_idle_up", numbered("trick_idle_up", 2), {120, 120}},
      {kTrackArchive, "trick_active_up", numbered("trick_active_up", 3), {120, 120}},
      {kLoose, "Graphics/soundProgress", {"soundLine_b.png", "soundLine_e.png"}, {10, 24}},
  };
}

struct Picture {
  const char* bundle;
  const char* name;
  Size size;
};

// Loose pictures, as the game names them.
constexpr Picture kPictures[] = {
    // The preloader's, the main menu's and other screens' pictures with a folder.
    {kLoose, "Graphics/Preloader/pixel.png", {1, 1}},
    {kLoose, "Graphics/Preloader/loadingGame.png", {600, 365}},
    {kLoose, "Graphics/Preloader/line_l.png", {10, 30}},
    {kLoose, "Graphics/Preloader/line_m.png", {1, 30}},
    {kLoose, "Graphics/Preloader/line_r.png", {10, 30}},
    {kLoose, "Graphics/GUI/MainMenu_Back.png", {2048, 1536}},
    {kLoose, "Graphics/GUI/MainMenu_Upper.png", {2048, 300}},
    {kLoose, "Graphics/GUI/MainMenu_Bottom.png", {2048, 300}},
    {kLoose, "Graphics/GUI/Hint.png", {600, 200}},
    {kLoose, "Graphics/GUI/GadgetHint.png", {600, 200}},
    {kLoose, "Graphics/GUI/GadgetBtn.png", {180, 180}},
    {kLoose, "Graphics/GUI/Options_CreditsBtnNormal.png", {200, 200}},
    {kLoose, "Graphics/GUI/Options_CreditsBtnPressed.png", {200, 200}},
    {kLoose, "Graphics/GUI/Options_CreditsBtnActivate.png", {200, 200}},
    {kLoose, "Graphics/GUI/Dropdown_2.png", {800, 160}},
    {kLoose, "Graphics/GUI/Dropdown_2-2.png", {800, 160}},
    {kLoose, "Graphics/GUI/Dropdown_arrowdown.png", {60, 40}},
    {kLoose, "Graphics/GUI/Dropdown_arrowup.png", {60, 40}},
    {kLoose, "Graphics/GUI/Dropdown_bg.png", {800, 110}},
    {kLoose, "Graphics/GUI/Dropdown_1_end.png", {800, 40}},
    {kLoose, "Graphics/GUI/Dropdown_1.png", {780, 110}},
    {kLoose, "Graphics/GUI/Dropdown_1-2.png", {780, 110}},
    {kLoose, "Graphics/GUI/Dropdown_slider.png", {30, 120}},
    {kLoose, "Graphics/GUI/Dropdown_vertline.png", {8, 400}},
    {kLoose, "Graphics/GUI/UsersProfile_AddUserDialog.png", {1300, 700}},
    {kLoose, "Graphics/GUI/UsersProfile_AddUserBtnNormal.png", {200, 200}},
    {kLoose, "Graphics/GUI/UsersProfile_AddUserBtnPressed.png", {200, 200}},
    {kLoose, "Graphics/GUI/UsersProfile_AddUserBtnActivate.png", {200, 200}},
    {kLoose, "Graphics/GUI/UsersProfile_TrashBtnNormal.png", {200, 200}},
    {kLoose, "Graphics/GUI/UsersProfile_TrashBtnPressed.png", {200, 200}},
    {kLoose, "Graphics/GUI/UsersProfile_TrashBtnActivate.png", {200, 200}},
    {kLoose, "Graphics/GUI/UsersProfile_PlateSelection.png", {2000, 200}},
    // Bare names, at an archive's root.
    {kGuiArchive, "modalDialog_bg_2048.png", {1300, 900}},
    {kGuiArchive, "tricksWindow_BG_2048.png", {2048, 1536}},
    {kGuiArchive, "run_container_blackout_2048.png", {1, 300}},
    {kGuiArchive, "Graphic_q.png", {90, 90}},
    {kGuiArchive, "load_rotate.png", {120, 120}},
    {kTrackArchive, "v_back.png", {4, 4}},
    {kTrackArchive, "boticon.png", {64, 64}},
    {kTrackArchive, "help_btn.png", {160, 160}},
    {kTrackArchive, "help_arrow_up.png", {120, 160}},
    {kTrackArchive, "lock.png", {120, 120}},
    {kTrackArchive, "trick_disabled_up.png", {120, 120}},
    {kTrackArchive, "track_preloader_bg.png", {2048, 1536}},
    {kTrackArchive, "track_preloader_bg_1024.png", {1024, 768}},
    {kTrackArchive, "track_preloader_icon.png", {256, 256}},
};

pugi::xml_document readXml(const std::string& folder, const char* name) {
  pugi::xml_document document;
  const std::string path = folder + "/" + name;
  if (!document.load_file(path.c_str())) throw std::runtime_error("cannot read " + path);
  return document;
}

}  // namespace

SampleFiles catalogueArt(const std::string& xmlFolder) {
  SampleFiles files;
  std::set<std::string> made;
  auto picture = [&](const std::string& name, int width, int height) {
    if (!name.empty() && made.insert(name).second)
      files.push_back({kUniversalArchive, name + ".png", flatPng(width, height, name)});
  };
  // Every location and track by its name and its images; the plates'
  // fallbacks.
  const pugi::xml_document list = readXml(xmlFolder, "List_payed.xml");
  for (pugi::xml_node location : list.child("LocationList").child("Locations").children()) {
    for (const char* key : {"Name", "ShopImage", "TrackImage"}) picture(location.attribute(key).value(), 1000, 600);
    for (pugi::xml_node group : location.child("Groups").children())
      for (pugi::xml_node track : group.children())
        for (const char* key : {"Name", "ShopImage", "TrackImage"}) picture(track.attribute(key).value(), 450, 300);
  }
  picture("34", 450, 300);
  picture("16", 450, 300);
  const pugi::xml_document shop = readXml(xmlFolder, "Shop_payed.xml");
  for (pugi::xml_node category : shop.child("Shop").children())
    for (pugi::xml_node item : category.children()) {
      picture(item.attribute("ShopImage").value(), 300, 260);
      picture(item.attribute("TrackImage").value(), 120, 120);
    }
  return files;
}

SampleFiles menuAndRunArt() {
  SampleFiles files;
  auto add = [&files](SampleFiles more) { files.insert(files.end(), more.begin(), more.end()); };
  for (const SheetRow& row : menuSheets()) {
    std::vector<FrameSpec> frames;
    for (const auto& [name, size] : row.frames) frames.push_back({name + "_2048.png", size.width, size.height});
    // The gadget panel's icon frame, named whole.
    if (std::string(row.sheet) == "common_content1") frames.push_back({"4_18_white.png", 90, 90});
    add(sheetFiles(row.bundle, std::string(row.sheet) + "_2048", frames));
  }
  for (const NamedSheet& sheet : runSheets()) {
    std::vector<FrameSpec> frames;
    for (const std::string& name : sheet.frames) frames.push_back({name, sheet.size.width, sheet.size.height});
    // The sound bar's middle piece is one pixel wide: the options stretch it.
    if (sheet.sheet == "Graphics/soundProgress") frames.push_back({"soundLine_m.png", 1, 24});
    add(sheetFiles(sheet.bundle, sheet.sheet, frames));
  }
  for (const Picture& picture : kPictures)
    files.push_back({picture.bundle, picture.name, flatPng(picture.size.width, picture.size.height, picture.name)});
  // The coin counter's bitmap font.
  const fontsample::BlockFont digits = fontsample::blockFont("0123456789 ");
  files.push_back({kLoose, "Fonts/coins_anim.fnt", fontsample::fntText(digits, "coins_anim.png")});
  const std::vector<uint8_t> page = fontsample::pagePng(digits);
  files.push_back({kLoose, "Fonts/coins_anim.png", std::string(page.begin(), page.end())});
  files.push_back({kLoose, "Graphics/Preloader/preloader.jpg", flatJpeg(2048, 1536, "preloader")});
  files.push_back({kLoose, "Graphics/Preloader/preloader_1024.jpg", flatJpeg(1024, 768, "preloader_1024")});
  return files;
}

}  // namespace sampledata
