// The screens' texts for tests: a small "localization_all.xml" in
// English, Russian and some German, with the keys the menu screens and
// dialogs show, and a way to write any other table.
#pragma once

#include <string>

#include "module/engine/test/fake_host.h"

namespace screenkit {

// The kit's table; every key has "eng", most "rus", a few "ger".
inline const char kTexts[] = R"(<?xml version="1.0" encoding="utf-8"?>
<log>
  <home_play eng="Play" rus="Играть" ger="Spielen"/>
  <profile_tit eng="Profiles" rus="Профили"/>
  <home_options eng="Options" rus="Настройки" ger="Optionen"/>
  <home_store eng="Shop" rus="Магазин"/>
  <ctrl_caps_exit eng="Exit" rus="Выход"/>
  <ctrl_close eng="Close" rus="Закрыть"/>
  <ctrl_pay eng="Pay" rus="Купить"/>
  <ctrl_ok eng="OK" rus="ОК"/>
  <ctrl_cancel eng="Cancel" rus="Отмена"/>
  <msg_message eng="Message" rus="Сообщение"/>
  <msg_soon eng="Coming soon" rus="Скоро"/>
  <msg_quit_tit eng="Quit" rus="Выход"/>
  <msg_quit eng="Do you really want to quit?" rus="Выйти из игры?"/>
  <msg_pause_quit eng="Leave?" rus="Покинуть забег?"/>
  <unlock_location_txt eng="To unlock:" rus="Чтобы открыть:"/>
  <pre_caps_or eng="OR" rus="ИЛИ"/>
  <store_need1_txt eng="Not enough coins" rus="Мало монет"/>
  <store_need2_txt eng="You need" rus="Нужно"/>
  <options_lang_but rus="Русский" eng="English" ger="Deutsch" ita="Italiano" fre="" spa="Español" tur="Türkçe"/>
  <only_eng eng="Only English"/>
  <item_DOWNTOWN eng="Downtown" rus="Центр"/>
  <item_DOWNTOWN_des eng="The city centre" ger="Die Innenstadt"/>
</log>
)";

inline void writeTexts(const std::string& xml = kTexts) {
  qkfake::FakeHost::get().files["localization_all.xml"].bytes = xml;
}

}  // namespace screenkit
