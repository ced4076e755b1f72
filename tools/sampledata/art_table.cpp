#include "tools/sampledata/art_table.h"

#include <functional>
#include <iterator>
#include <pugixml.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tools/fontsample/block_font.h"
#include "tools/sampledata/level_layout.h"
#include "tools/sampledata/scenery.h"

namespace sampledata {
namespace {

struct Size {
  int width, height;
};

struct Frame {
  std::string name;
  Size size;
  Drawing drawing;
};
using Frames = std::vector<Frame>;

// A sheet of the menus: each frame "<name>_2048.png", the sheet
// "<sheet>_2048.plist".
struct SheetRow {
  const char* bundle;
  const char* sheet;
  Frames frames;
};

// A button's three states.
Frames trio(const std::string& name, Size size, const std::function<Drawing(State)>& look) {
  return {{name, size, look(State::kNormal)},
          {name + "_pressed", size, look(State::kPressed)},
          {name + "_activ", size, look(State::kHover)}};
}
Frames roundTrio(const std::string& name, Size size, Glyph glyph) {
  return trio(name, size, [glyph](State state) { return roundButton(glyph, state); });
}
Frames barTrio(const std::string& name, Size size) { return trio(name, size, barButton); }

Frames join(std::vector<Frames> parts) {
  Frames all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

constexpr Rgba kLine{132, 182, 226, 220};
constexpr Rgba kTrack{16, 26, 46, 200};
constexpr Rgba kPlate{30, 52, 88, 235};
constexpr Rgba kGreen{58, 178, 92, 255};
constexpr Rgba kGrey{96, 104, 120, 255};
constexpr Rgba kRed{206, 58, 58, 255};
// The end-of-run screen's light blue, so its icons match their captions.
constexpr Rgba kCaption{180, 217, 240, 255};

// The buttons of "common_content2" and "scene_buttons", one picture under
// both names. Both sheets name the back and play buttons' frames, and the
// sprite-frame cache keeps whichever sheet came first while a screen draws
// them with the other sheet's texture: with the same frames at the same
// places in the same picture, either sheet's frame is right for both.
Frames buttonFrames() {
  // The run's buttons are 150 across: the end-of-run screen writes the
  // captions beside its buttons 100 design units from a button's centre,
  // and the last button's caption ("Next") stands between the restart
  // button and its own: a wider picture, or a longer caption, would run
  // into it.
  const Size button{150, 150};
  return join({roundTrio("backButton", button, Glyph::kBack), roundTrio("playButton", button, Glyph::kPlay),
               barTrio("button1", {520, 150}), barTrio("button2", {780, 200}),
               roundTrio("coins_button", button, Glyph::kCart), roundTrio("pauseButton", button, Glyph::kPause),
               roundTrio("reloadButton", button, Glyph::kRestart), roundTrio("exit", button, Glyph::kClose),
               roundTrio("soundButton", button, Glyph::kSound), roundTrio("soundButtonOff", button, Glyph::kSoundOff),
               roundTrio("musicButton", button, Glyph::kMusic), roundTrio("musicButtonOff", button, Glyph::kMusicOff)});
}

// The lock of a locked track or shop item. A shop plate draws the frame
// in its batch of "shop_content", a track plate in its batch of
// "common_content1": both sheets hold it first, at the same place, so
// whichever sheet's frame the frame cache keeps, either texture shows the
// lock there (and not a piece of a neighbouring picture).
Frame lockFrame() { return {"track_lock", {160, 200}, icon(Glyph::kLock, palette::kInk)}; }

// A screen's title underline: the gold bar at the foot of a taller clear
// picture. The screens place the picture's centre 50 to 60 units under
// the title's centre; the bar stands 32 units lower still (its top 28
// below the picture's centre), so that it passes under the title's
// descenders also where the end-of-run screen scales its title by less
// than its underline (a window narrower than 4 : 3, such as 1280 x 1024).
constexpr Size kUnderline{1100, 72};
constexpr float kUnderlineBar = 8;
Drawing titleUnderline() {
  return [](Canvas& canvas, const Box& box) {
    bar(palette::kGold)(canvas, {box.x, box.y + box.h - kUnderlineBar, box.w, kUnderlineBar});
  };
}

// The profiles list's light rows: a faint cool band, so that the gold
// glow of the selected profile's plate stands out from it.
Drawing lightRow() {
  return [](Canvas& canvas, const Box& box) {
    const Box band = box.inset(box.h * 0.12f);
    canvas.roundedBox(band, band.h / 2, faded(kLine, 0.22f));
  };
}

std::vector<SheetRow> menuSheets() {
  return {
      {kGuiArchive,
       "common_content1",
       {lockFrame(),
        {"up_line", {1800, 12}, bar(kLine)},
        {"down_line", {1800, 12}, bar(kLine)},
        {"title_underline", kUnderline, titleUnderline()},
        {"slider_line", {1210, 12}, bar(kTrack)},
        {"slider", {60, 60}, knob()},
        {"white_star", {70, 70}, star(true)},
        {"dark_star", {90, 90}, star(false)},
        {"shop_gadget_icon2", {180, 180}, socket(true)},
        {"shop_gadget_icon3", {180, 180}, socket(false)},
        {"GADGET_FORCEBLASTER_white", {90, 90}, icon(Glyph::kBlaster, palette::kInk)},
        {"row_light", {833, 82}, lightRow()},
        {"mainMenu_scroller_star", {40, 40}, star(true)}}},
      {kGuiArchive, "common_content2", buttonFrames()},
      {kGuiArchive,
       "track_content",
       {{"arrow", {120, 200}, icon(Glyph::kChevron, palette::kInk)},
        {"arrowSelected", {120, 200}, icon(Glyph::kChevron, palette::kGold)},
        {"modes_bg", {900, 150}, panel(kPlate)},
        {"story_normal", {360, 120}, barButton(State::kNormal)},
        {"story_pressed", {360, 120}, barButton(State::kPressed)},
        {"bonus_normal", {360, 120}, barButton(State::kNormal)},
        {"bonus_pressed", {360, 120}, barButton(State::kPressed)},
        // A track plate writes its points from 334 units left of its
        // centre and sets its stars to end 4 units inside the track
        // list's page of 650: 700 across holds both, and 460 high the
        // stars' tops, 219 above the centre, clear of the corners.
        {"empty_track_plate", {700, 460}, panel(faded(kPlate, 0.6f))},
        {"track_plate", {700, 460}, panel(kPlate)},
        {"track_plate_top", {700, 110}, panel(palette::kFace)},
        {"light_star", {100, 100}, star(true)}}},
      {kGuiArchive,
       "shop_content",
       {lockFrame(),
        {"emptyShopPlate", {386, 346}, panel(faded(kPlate, 0.6f))},
        {"shopPlate", {386, 346}, panel(kPlate)},
        {"shopPlateTop", {380, 90}, panel(palette::kFace)},
        {"shopGreenCorner", {120, 120}, cornerRibbon(kGreen)},
        {"tickCorner_down", {120, 120}, badge(Glyph::kTick, kGreen)},
        {"shopCoinsIcon", {70, 70}, coin()},
        {"shop_equipButton", {360, 110}, barButton(State::kNormal)},
        {"shop_gadgets", {150, 150}, badge(Glyph::kBlaster, palette::kFace)},
        {"shop_tricks", {150, 150}, badge(Glyph::kFlip, palette::kFace)},
        {"shop_clothes", {150, 150}, badge(Glyph::kJacket, palette::kFace)}}},
      {kGuiArchive,
       "info_plate_content",
       {{"InfoPlate_BG", {620, 110}, panel(palette::kPanel)},
        {"InfoPlate_star_btn", {80, 80}, star(true)},
        {"InfoPlate_money_btn", {80, 80}, coin()}}},
      // The logo stands 250 design units above the first button, at 1.2
      // times its size: 250 high, it clears the button (170 high).
      {kGuiArchive, "main_menu_content",
       join({{{"mainMenu_tembra", {900, 250}, logo()}}, barTrio("mainMenu_shop", {700, 170})})},
      {kGuiArchive,
       "option_dialog_content",
       {{"options_musicIcon", {110, 110}, icon(Glyph::kMusic, palette::kInk)},
        {"options_soundIcon", {110, 110}, icon(Glyph::kSound, palette::kInk)},
        {"options_languageIcon", {110, 110}, icon(Glyph::kGlobe, palette::kInk)},
        {"options_sliderBG", {820, 40}, bar(kTrack)},
        {"options_slider", {60, 80}, knob()}}},
      {kGuiArchive, "pause_content", {{"dark", {2, 2}, solid({0, 0, 0, 255})}}},
      {kTrackArchive,
       "end_game",
       {{"star_area", {700, 250}, panel(faded(palette::kPanel, 0.8f))},
        {"end_game_star", {180, 180}, star(false)},
        {"end_game_star_full", {180, 180}, star(true)},
        {"star_light", {200, 200}, glow(palette::kGold)},
        {"time_icon", {90, 90}, icon(Glyph::kClock, kCaption)},
        {"bonuses_icon", {90, 90}, icon(Glyph::kGem, kCaption)},
        {"score_icon", {90, 90}, icon(Glyph::kTrophy, kCaption)},
        {"tricksImage", {90, 90}, icon(Glyph::kFlip, kCaption)}}},
      {kTrackArchive, "scene_buttons", buttonFrames()},
  };
}

// A sheet whose frame names are given whole, "<sheet>.plist".
struct NamedSheet {
  const char* bundle;
  std::string sheet;
  Size size;
  Frames frames;  // each of `size`
};

// Frames "<stem>_1.png" ... "<stem>_<count>.png", frame i drawn by look(i).
Frames numbered(const std::string& stem, int count, const std::function<Drawing(int)>& look) {
  Frames frames;
  for (int i = 1; i <= count; ++i) frames.push_back({stem + "_" + std::to_string(i) + ".png", {}, look(i - 1)});
  return frames;
}

std::vector<NamedSheet> runSheets() {
  Frames digits = {{"num_+.png", {}, digit('+')}};
  for (int d = 0; d <= 9; ++d) digits.push_back({"num_" + std::to_string(d) + ".png", {}, digit(char('0' + d))});
  Frames blasts;
  for (int i = 0; i <= 9; ++i) blasts.push_back({"antibot_v2.000" + std::to_string(i) + ".png", {}, blast(i)});
  const Drawing lineEnd = bar(palette::kGold);
  return {
      {kTrackArchive, "bonus_v4", {64, 64}, numbered("bonus_v4", 4, [](int i) { return bonusItem(i, 4, false); })},
      {kTrackArchive,
       "bonus_v4_off",
       {64, 64},
       numbered("bonus_v4_off", 3, [](int i) { return bonusItem(i, 3, true); })},
      {kTrackArchive, "credits", {48, 48}, numbered("credits", 4, [](int i) { return spinningCoin(i, 4, false); })},
      {kTrackArchive,
       "credits_off",
       {48, 48},
       numbered("credits_off", 3, [](int i) { return spinningCoin(i, 3, true); })},
      {kTrackArchive, "bonus_num", {24, 32}, digits},
      {kTrackArchive, "antibot", {96, 96}, blasts},
      {kTrackArchive,
       "trick_idle_up",
       {120, 120},
       numbered("trick_idle_up", 2, [](int) { return roundButton(Glyph::kArrowUp, State::kNormal); })},
      {kTrackArchive,
       "trick_active_up",
       {120, 120},
       numbered("trick_active_up", 3, [](int) { return roundButton(Glyph::kArrowUp, State::kPressed); })},
      {kLoose,
       "Graphics/soundProgress",
       {10, 24},
       {{"soundLine_b.png", {}, lineEnd}, {"soundLine_e.png", {}, lineEnd}}},
  };
}

struct Picture {
  const char* bundle;
  std::string name;
  Size size;
  Drawing drawing;
};

// A loose button's three pictures: "<stem>Normal.png", "<stem>Pressed.png"
// and "<stem>Activate.png".
std::vector<Picture> looseButton(const std::string& stem, Glyph glyph) {
  const std::pair<const char*, State> states[] = {
      {"Normal", State::kNormal}, {"Pressed", State::kPressed}, {"Activate", State::kHover}};
  std::vector<Picture> pictures;
  for (const auto& [state, look] : states)
    pictures.push_back({kLoose, stem + state + ".png", {200, 200}, roundButton(glyph, look)});
  return pictures;
}

// Loose pictures, as the game names them.
std::vector<Picture> pictures() {
  const Palette& city = paletteOf("dt");
  const Palette& night = paletteOf("tp");
  const Drawing progressEnd = bar(palette::kGold);
  const Drawing dropdown = panel(kPlate);
  std::vector<Picture> pictures = {
      // The preloader's, the main menu's and other screens' pictures with a folder.
      {kLoose, "Graphics/Preloader/pixel.png", {1, 1}, solid(palette::kInk)},
      {kLoose, "Graphics/Preloader/loadingGame.png", {600, 365}, logo()},
      {kLoose, "Graphics/Preloader/line_l.png", {10, 30}, progressEnd},
      {kLoose, "Graphics/Preloader/line_m.png", {1, 30}, gradient(shade(palette::kGold, 1.2f), palette::kGold)},
      {kLoose, "Graphics/Preloader/line_r.png", {10, 30}, progressEnd},
      {kLoose, "Graphics/GUI/MainMenu_Back.png", {2048, 1536}, skyline(city, 1)},
      {kLoose, "Graphics/GUI/MainMenu_Upper.png", {2048, 300}, gradient({8, 14, 30, 230}, {8, 14, 30, 0})},
      {kLoose, "Graphics/GUI/MainMenu_Bottom.png", {2048, 300}, gradient({8, 14, 30, 0}, {8, 14, 30, 230})},
      {kLoose, "Graphics/GUI/Hint.png", {600, 200}, panel(palette::kPanel)},
      {kLoose, "Graphics/GUI/GadgetHint.png", {600, 200}, panel(palette::kPanel)},
      {kLoose, "Graphics/GUI/GadgetBtn.png", {180, 180}, roundButton(Glyph::kNone, State::kNormal)},
      {kLoose, "Graphics/GUI/Dropdown_2.png", {800, 160}, barButton(State::kNormal)},
      {kLoose, "Graphics/GUI/Dropdown_2-2.png", {800, 160}, barButton(State::kPressed)},
      {kLoose, "Graphics/GUI/Dropdown_arrowdown.png", {60, 40}, icon(Glyph::kArrowDown, palette::kInk)},
      {kLoose, "Graphics/GUI/Dropdown_arrowup.png", {60, 40}, icon(Glyph::kArrowUp, palette::kInk)},
      // The open list's column: pieces stacked 110 apart from just under the
      // header, and the foot right under the last, as tall as a piece.
      {kLoose, "Graphics/GUI/Dropdown_bg.png", {800, 110}, listColumn(kPlate)},
      {kLoose, "Graphics/GUI/Dropdown_1_end.png", {800, 110}, listColumnFoot(kPlate)},
      {kLoose, "Graphics/GUI/Dropdown_1.png", {780, 110}, dropdown},
      {kLoose, "Graphics/GUI/Dropdown_1-2.png", {780, 110}, panel(palette::kFace)},
      {kLoose, "Graphics/GUI/Dropdown_slider.png", {30, 120}, bar(kLine)},
      {kLoose, "Graphics/GUI/Dropdown_vertline.png", {8, 400}, bar(kLine)},
      {kLoose, "Graphics/GUI/UsersProfile_AddUserDialog.png", {1300, 700}, panel(palette::kPanel)},
      {kLoose, "Graphics/GUI/UsersProfile_PlateSelection.png", {2000, 200}, glow(palette::kGold)},
      // Bare names, at an archive's root.
      // Tall enough to hold the dialogs' buttons, whose lower edge is 395
      // design units below the centre, 535 below the panel's.
      {kGuiArchive, "modalDialog_bg_2048.png", {1300, 1100}, panel(palette::kPanel)},
      {kGuiArchive, "tricksWindow_BG_2048.png", {2048, 1536}, gradient({24, 40, 72, 255}, palette::kNight)},
      {kGuiArchive, "run_container_blackout_2048.png", {1, 300}, gradient({0, 0, 0, 0}, {0, 0, 0, 220})},
      {kGuiArchive, "Graphic_q.png", {90, 90}, icon(Glyph::kScreen, palette::kInk)},
      {kGuiArchive, "load_rotate.png", {120, 120}, spinner()},
      // One white pixel: the run tints it for its letterbox bars and grey
      // tiles, and scales the bars by their size in points, so a larger
      // picture would make bars that many times too tall.
      {kTrackArchive, "v_back.png", {1, 1}, solid(palette::kInk)},
      {kTrackArchive, "boticon.png", {64, 64}, badge(Glyph::kPursuer, kRed)},
      {kTrackArchive, "help_btn.png", {160, 160}, badge(Glyph::kArrowUp, palette::kFace)},
      {kTrackArchive, "help_arrow_up.png", {120, 160}, icon(Glyph::kArrowUp, palette::kGold)},
      {kTrackArchive, "lock.png", {120, 120}, badge(Glyph::kLock, kGrey)},
      {kTrackArchive, "trick_disabled_up.png", {120, 120}, badge(Glyph::kArrowUp, kGrey)},
      {kTrackArchive, "track_preloader_bg.png", {2048, 1536}, skyline(night, 2)},
      {kTrackArchive, "track_preloader_bg_1024.png", {1024, 768}, skyline(night, 2)},
      // Beside the loading text, whose left end is 64 design units from
      // the icon's centre.
      {kTrackArchive, "track_preloader_icon.png", {96, 96}, runnerBadge()},
  };
  for (const auto& [stem, glyph] : {std::pair<const char*, Glyph>{"Graphics/GUI/Options_CreditsBtn", Glyph::kInfo},
                                    {"Graphics/GUI/UsersProfile_AddUserBtn", Glyph::kPlus},
                                    {"Graphics/GUI/UsersProfile_TrashBtn", Glyph::kTrash}})
    for (Picture& button : looseButton(stem, glyph)) pictures.push_back(std::move(button));
  return pictures;
}

// The info plate's coin count: white digits (the plate tints its label)
// in the bonus counter's block letters, with their shadow. The plate draws
// the label at its own scale, like its rating beside it: 60 units high the
// digits read as large as the rating's; each stands 14 units into its
// cell, clear of the coin icon that ends 10 units left of the label; and a
// six-figure count with its trailing space (7 x 52) fits the plate right
// of the icon.
struct CoinFont {
  std::string description, page;
};

CoinFont coinFont() {
  constexpr float kBlock = 12;  // one square of a 3 x 5 letter
  constexpr int kCell = 52;     // a digit's advance: 3 squares and a gap
  constexpr float kLead = 14;   // the gap before a digit
  const std::string characters = "0123456789 ";
  fontsample::BlockFont font;
  font.lineHeight = 72;
  font.base = 66;
  font.pageWidth = kCell * int(characters.size());
  font.pageHeight = font.lineHeight;
  for (size_t i = 0; i < characters.size(); ++i) {
    fontsample::Glyph glyph{};
    glyph.id = uint8_t(characters[i]);
    glyph.x = kCell * int(i);
    glyph.xadvance = kCell;
    if (characters[i] != ' ') {
      glyph.width = kCell;
      glyph.height = font.lineHeight;
    }
    font.glyphs.push_back(glyph);
  }
  const Drawing digits = [&](Canvas& canvas, const Box&) {
    for (size_t i = 0; i < characters.size(); ++i) {
      const Point at{float(kCell) * float(i) + kLead, 3};
      const std::string digit(1, characters[i]);
      canvas.text({at.x + kBlock * 0.35f, at.y + kBlock * 0.35f}, kBlock, digit, {0, 0, 0, 150});
      canvas.text(at, kBlock, digit, palette::kInk);
    }
  };
  return {fontsample::fntText(font, "coins_anim.png"), picturePng(font.pageWidth, font.pageHeight, digits, "", {})};
}

// The location selection shows a location's picture at 1.19 times its
// size, centred 350 units under the title's underline: 500 high, its top
// edge stays below the underline's bar (297 units above the centre).
constexpr int kLocationPictureHeight = 500;

pugi::xml_document readXml(const std::string& folder, const char* name) {
  pugi::xml_document document;
  const std::string path = folder + "/" + name;
  if (!document.load_file(path.c_str())) throw std::runtime_error("cannot read " + path);
  return document;
}

// The picture prefix of the location named, "dt" when none has the name.
std::string codeOf(const std::string& locationName) {
  for (const Location& location : sampleLocations())
    if (location.name == locationName) return location.code;
  return "dt";
}

Glyph glyphOfItem(const std::string& item) {
  static const std::pair<const char*, Glyph> kItems[] = {
      {"TRICK_FLIP", Glyph::kFlip},
      {"TRICK_ROLL", Glyph::kRoll},
      {"TRICK_SPIN", Glyph::kSpin},
      {"TRICK_VAULT", Glyph::kVault},
      {"GADGET_FORCEBLASTER", Glyph::kBlaster},
      {"CLOTHING_CAP", Glyph::kCap},
      {"CLOTHING_JACKET", Glyph::kJacket},
  };
  for (const auto& [name, glyph] : kItems)
    if (item == name) return glyph;
  return Glyph::kQuestion;
}

}  // namespace

SampleFiles catalogueArt(const std::string& xmlFolder, const ArtOptions& options) {
  SampleFiles files;
  std::set<std::string> made;
  auto picture = [&](const std::string& name, Size size, const Drawing& drawing) {
    if (!name.empty() && made.insert(name).second)
      files.push_back({kUniversalArchive, name + ".png", picturePng(size.width, size.height, drawing, name, options)});
  };
  // Every location and track by its name and its images, a scene in the
  // location's colours; the plates' fallbacks.
  unsigned seed = 10;
  const pugi::xml_document list = readXml(xmlFolder, "List_payed.xml");
  for (pugi::xml_node location : list.child("LocationList").child("Locations").children()) {
    const Palette& colours = paletteOf(codeOf(location.attribute("Name").value()));
    const Drawing view = scene(colours, ++seed);
    for (const char* key : {"Name", "ShopImage", "TrackImage"})
      picture(location.attribute(key).value(), {1000, kLocationPictureHeight}, view);
    for (pugi::xml_node group : location.child("Groups").children())
      for (pugi::xml_node track : group.children()) {
        const Drawing trackView = scene(colours, ++seed);
        for (const char* key : {"Name", "ShopImage", "TrackImage"})
          picture(track.attribute(key).value(), {450, 300}, trackView);
      }
  }
  for (const char* fallback : {"34", "16"})
    picture(fallback, {450, 300}, itemPicture(Glyph::kQuestion, faded(kPlate, 0.6f)));
  // Each shop item's symbol, on a face of its category's colour.
  const Rgba categoryFaces[] = {palette::kFace, {214, 118, 40, 255}, {52, 150, 96, 255}};
  size_t category = 0;
  const pugi::xml_document shop = readXml(xmlFolder, "Shop_payed.xml");
  for (pugi::xml_node group : shop.child("Shop").children()) {
    const Rgba face = categoryFaces[category++ % std::size(categoryFaces)];
    for (pugi::xml_node item : group.children()) {
      const Glyph glyph = glyphOfItem(item.attribute("Name").value());
      picture(item.attribute("ShopImage").value(), {300, 260}, itemPicture(glyph, face));
      picture(item.attribute("TrackImage").value(), {120, 120}, badge(glyph, face));
    }
  }
  return files;
}

SampleFiles menuAndRunArt(const ArtOptions& options) {
  SampleFiles files;
  auto add = [&files](SampleFiles more) { files.insert(files.end(), more.begin(), more.end()); };
  for (const SheetRow& row : menuSheets()) {
    std::vector<FrameSpec> frames;
    for (const Frame& frame : row.frames)
      frames.push_back({frame.name + "_2048.png", frame.size.width, frame.size.height, frame.drawing});
    // The gadget panel's icon frame, named whole.
    if (std::string(row.sheet) == "common_content1")
      frames.push_back({"4_18_white.png", 90, 90, icon(Glyph::kBlaster, palette::kInk)});
    add(sheetFiles(row.bundle, std::string(row.sheet) + "_2048", frames, options));
  }
  for (const NamedSheet& sheet : runSheets()) {
    std::vector<FrameSpec> frames;
    for (const Frame& frame : sheet.frames)
      frames.push_back({frame.name, sheet.size.width, sheet.size.height, frame.drawing});
    // The sound bar's middle piece is one pixel wide: the options stretch it.
    if (sheet.sheet == "Graphics/soundProgress")
      frames.push_back({"soundLine_m.png", 1, 24, gradient(shade(palette::kGold, 1.2f), palette::kGold)});
    add(sheetFiles(sheet.bundle, sheet.sheet, frames, options));
  }
  for (const Picture& picture : pictures())
    files.push_back({picture.bundle, picture.name,
                     picturePng(picture.size.width, picture.size.height, picture.drawing, picture.name, options)});
  const CoinFont coins = coinFont();
  files.push_back({kLoose, "Fonts/coins_anim.fnt", coins.description});
  files.push_back({kLoose, "Fonts/coins_anim.png", coins.page});
  // The splash behind the preloader's logo: the city at dusk.
  const Drawing splash = skyline(paletteOf("dt"), 3);
  files.push_back({kLoose, "Graphics/Preloader/preloader.jpg", pictureJpeg(2048, 1536, splash, "preloader", options)});
  files.push_back(
      {kLoose, "Graphics/Preloader/preloader_1024.jpg", pictureJpeg(1024, 768, splash, "preloader_1024", options)});
  return files;
}

}  // namespace sampledata
