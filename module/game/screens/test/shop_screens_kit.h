// Pictures and texts the options, profiles and shop screens need beyond
// the screens' kit: the drop-down's images in sizes a layout can be worked
// out from by hand, the profile rows' frames and the screens' texts.
#pragma once

#include <string>

#include "module/game/screens/test/screen_kit.h"
#include "module/game/screens/test/screen_texts.h"

namespace screenkit {

// The drop-down's images: header 800 x 160, rows 700 x 100, list
// background 700 x 100, end piece 700 x 40, slider 40 x 80.
inline constexpr int kHeaderWidth = 800, kHeaderHeight = 160;
inline constexpr int kRowWidth = 700, kRowHeight = 100;
inline constexpr int kListHeight = 100, kEndHeight = 40, kEndWidth = 700;
inline constexpr int kSliderWidth = 40, kSliderHeight = 80;
inline constexpr Colour kRowColour{200, 0, 200};
inline constexpr Colour kHeaderColour{0, 200, 200};
inline constexpr Colour kListColour{20, 20, 20};

// A row of the profiles screen is "row_light" (16 x 16) scaled by 2.4 x 2.44.
inline constexpr Colour kProfileRowColour{240, 120, 0};

inline void writeShopScreensKit() {
  auto& files = qkfake::FakeHost::get().files;
  auto png = [&](const std::string& name, int w, int h, Colour c) { files[name].bytes = flatPng(w, h, c); };
  png("Graphics/GUI/Dropdown_2.png", kHeaderWidth, kHeaderHeight, kHeaderColour);
  png("Graphics/GUI/Dropdown_2-2.png", kHeaderWidth, kHeaderHeight, kHeaderColour);
  png("Graphics/GUI/Dropdown_1.png", kRowWidth, kRowHeight, kRowColour);
  png("Graphics/GUI/Dropdown_1-2.png", kRowWidth, kRowHeight, kRowColour);
  png("Graphics/GUI/Dropdown_bg.png", 700, kListHeight, kListColour);
  png("Graphics/GUI/Dropdown_1_end.png", kEndWidth, kEndHeight, kListColour);
  png("Graphics/GUI/Dropdown_slider.png", kSliderWidth, kSliderHeight, kListColour);
  png("Graphics/GUI/Dropdown_vertline.png", 10, 100, kListColour);
  png("Graphics/GUI/Dropdown_arrowdown.png", 20, 20, kHeaderColour);
  png("Graphics/GUI/Dropdown_arrowup.png", 20, 20, kHeaderColour);
  for (const auto& file : flatSheet("common_content1", {"shop_gadget_icon3", "row_light", "up_line", "down_line",
                                                        "title_underline", "slider", "slider_line"},
                                    kProfileRowColour))
    files[file.name].bytes = file.bytes;
  for (const auto& file : flatSheet("common_content2", {"button1", "button1_pressed", "button1_activ", "white_star",
                                                        "InfoPlate_money_btn", "backButton", "backButton_pressed",
                                                        "backButton_activ", "mainMenu_scroller_star"},
                                    kDialogColour))
    files[file.name].bytes = file.bytes;
}

// The kit's texts with the keys of these screens, in English and Russian.
inline const char kShopScreensTexts[] = R"(<?xml version="1.0" encoding="utf-8"?>
<log>
  <home_play eng="Play" rus="Играть"/>
  <options_tit eng="Options" rus="Настройки"/>
  <options_music eng="Music" rus="Музыка"/>
  <options_sound eng="Sound" rus="Звук"/>
  <options_lang eng="Language" rus="Язык"/>
  <options_resolution eng="Resolution" rus="Разрешение"/>
  <options_credits eng="Credits" rus="Авторы"/>
  <ctrl_back eng="Back" rus="Назад"/>
  <ctrl_apply eng="Apply" rus="Применить"/>
  <ctrl_add eng="Add" rus="Добавить"/>
  <ctrl_remove eng="Remove" rus="Удалить"/>
  <ctrl_caps_ok eng="OK" rus="ОК"/>
  <ctrl_caps_cancel eng="CANCEL" rus="ОТМЕНА"/>
  <ctrl_caps_create eng="CREATE" rus="СОЗДАТЬ"/>
  <profile_tit eng="Profiles" rus="Профили"/>
  <profile_add_tit eng="New profile" rus="Новый профиль"/>
  <profile_error1 eng="Enter a name" rus="Введите имя"/>
  <profile_error2 eng="The name is taken" rus="Имя занято"/>
  <profile_remove_txt eng="Remove the profile?" rus="Удалить профиль?"/>
  <profile_remove_warn_txt eng="The last profile stays" rus="Последний профиль остаётся"/>
  <options_lang_but rus="Русский" eng="English" ger="Deutsch" ita="Italiano" fre="Francais" spa="Espanol" tur="Turkce" por="Portugues"/>
</log>
)";

}  // namespace screenkit
