// The texts: every manifest key and catalogue id has its texts in every
// language, the main menu's captions share one style, the tricks window's
// rows, and every dialog's title fits its dialog.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/sampledata/manifest.h"
#include "tools/sampledata/test/sample_files.h"

namespace sample_test {
namespace {

class Texts : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"localization_all.xml", "List_payed.xml", "Shop_payed.xml"})
      ASSERT_TRUE(documents_[name].load_file((std::string(QVO_SAMPLE_XML) + "/" + name).c_str())) << name;
  }
  pugi::xml_node texts() { return documents_["localization_all.xml"].child("log"); }
  // The key's text in the language, "" when it has none.
  std::string text(const std::string& key, const char* language) {
    return texts().child(key.c_str()).attribute(language).value();
  }
  std::map<std::string, pugi::xml_document> documents_;
};

// Every language the options offer shows every text: item names have no
// English fallback, and the others would show English in its place.
TEST_F(Texts, EveryManifestKeyHasAllEightLanguages) {
  sampledata::Manifest manifest;
  std::string error;
  ASSERT_TRUE(sampledata::readManifest(QVO_SAMPLE_MANIFEST, &manifest, &error)) << error;
  ASSERT_FALSE(manifest.keys.empty());
  for (const std::string& key : manifest.keys)
    for (const char* language : kLanguages) EXPECT_NE(text(key, language), "") << key << " " << language;
  // The language list is read raw in all eight, with no fallback.
  for (const char* language : kLanguages) EXPECT_NE(text("options_lang_but", language), "") << language;
  // A key of the table the manifest does not list is a key nobody checks.
  const std::set<std::string> listed(manifest.keys.begin(), manifest.keys.end());
  for (pugi::xml_node entry : texts().children()) {
    const std::string key = entry.name();
    if (key.rfind("item_", 0) != 0) {
      EXPECT_EQ(listed.count(key), 1u) << key << " is not in the manifest";
    }
  }
}

// The main menu's five captions share one style in every language: each
// holds a lower-case letter ("EXIT" in capitals under "Play" and "Shop"
// looked like a fault).
TEST_F(Texts, MainMenuCaptionsAreNotInCapitals) {
  // Lower-case letters of the Latin and Cyrillic alphabets the texts use.
  auto hasLowerCase = [](const std::string& utf8) {
    for (size_t at = 0; at < utf8.size();) {
      const auto byte = [&](size_t i) { return unsigned(uint8_t(utf8[i])); };
      const unsigned lead = byte(at);
      const size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      unsigned code = extra ? lead & (0x3Fu >> extra) : lead;
      for (size_t i = 1; i <= extra && at + i < utf8.size(); ++i) code = code << 6 | (byte(at + i) & 0x3F);
      at += extra + 1;
      if ((code >= 'a' && code <= 'z') || (code >= 0xDF && code <= 0xFF && code != 0xF7) ||
          (code >= 0x430 && code <= 0x45F))
        return true;
    }
    return false;
  };
  const char* captions[] = {"home_play", "profile_tit", "home_options", "home_store", "ctrl_caps_exit"};
  for (const char* key : captions) {
    const pugi::xml_node entry = texts().child(key);
    ASSERT_TRUE(entry) << key;
    for (pugi::xml_attribute language : entry.attributes())
      EXPECT_TRUE(hasLowerCase(language.value())) << key << " in " << language.name() << ": " << language.value();
  }
}

// The tricks window sets up to three tricks in a centred row of its own;
// from four on it pages them and centres the third, so that a row of four
// leans to the left of the window. No track offers exactly four.
TEST_F(Texts, NoTrackOffersFourTricks) {
  int tracks = 0;
  for (pugi::xml_node location : documents_["List_payed.xml"].child("LocationList").child("Locations").children())
    for (pugi::xml_node group : location.child("Groups").children())
      for (pugi::xml_node track : group.children()) {
        ++tracks;
        const auto tricks = track.child("Tricks").children();
        EXPECT_NE(std::distance(tricks.begin(), tricks.end()), 4) << track.attribute("Name").value();
      }
  EXPECT_EQ(tracks, 5);
}

TEST_F(Texts, EveryCatalogueIdIsAnXmlNameWithItsItemTexts) {
  // The id becomes an element name: "item_" + id, and "_des" for shop items.
  const std::regex xmlName("[A-Za-z_][A-Za-z0-9._-]*");
  std::vector<std::pair<std::string, bool>> ids;  // id, is a shop item
  for (pugi::xml_node location : documents_["List_payed.xml"].child("LocationList").child("Locations").children()) {
    ids.emplace_back(location.attribute("Name").value(), false);
    for (pugi::xml_node group : location.child("Groups").children())
      for (pugi::xml_node track : group.children()) ids.emplace_back(track.attribute("Name").value(), false);
  }
  for (pugi::xml_node category : documents_["Shop_payed.xml"].child("Shop").children())
    for (pugi::xml_node item : category.children()) ids.emplace_back(item.attribute("Name").value(), true);
  ASSERT_EQ(ids.size(), 3u + 5u + 7u);
  for (const auto& [id, shopItem] : ids) {
    EXPECT_TRUE(std::regex_match(id, xmlName)) << id;
    for (const char* language : kLanguages) {
      EXPECT_NE(text("item_" + id, language), "") << id << " " << language;
      if (shopItem) {
        EXPECT_NE(text("item_" + id + "_des", language), "") << id << " " << language;
      }
    }
  }
}

// Every dialog's title, in every language, inside its dialog's panel with
// ten pixels to spare on each side at 1024 x 768 (the dialogs are laid out
// in design units, two to a pixel there). The titles are centred on the
// panel; the purchase dialog's not-enough title shrinks as its text grows.
TEST_F(Texts, DialogTitlesFitTheirDialogs) {
  const fs::path stage = QVO_SAMPLE_STAGE;
  const int panel = pngWidth(stage / "GUI_2048_1536" / "modalDialog_bg_2048.png");
  const int addProfilePanel = pngWidth(stage / "loose" / "Graphics" / "GUI" / "UsersProfile_AddUserDialog.png");
  ASSERT_GT(panel, 0);
  ASSERT_GT(addProfilePanel, 0);

  // The lock message names a location or a track; the purchase dialog a
  // shop item.
  std::vector<std::string> lockTitles, shopTitles;
  for (pugi::xml_node location : documents_["List_payed.xml"].child("LocationList").child("Locations").children()) {
    lockTitles.push_back(std::string("item_") + location.attribute("Name").value());
    for (pugi::xml_node group : location.child("Groups").children())
      for (pugi::xml_node track : group.children()) lockTitles.push_back(std::string("item_") + track.attribute("Name").value());
  }
  for (pugi::xml_node category : documents_["Shop_payed.xml"].child("Shop").children())
    for (pugi::xml_node item : category.children()) shopTitles.push_back(std::string("item_") + item.attribute("Name").value());
  ASSERT_FALSE(lockTitles.empty());
  ASSERT_FALSE(shopTitles.empty());

  struct Title {
    const char* dialog;
    std::string key;
    int size;  // 0: the purchase dialog's not-enough rule
    int panel;
  };
  std::vector<Title> titles = {
      {"message", "msg_message", 90, panel},       {"message", "store_need1_txt", 90, panel},
      {"quit", "msg_quit_tit", 90, panel},         {"remove profile", "profile_tit", 90, panel},
      {"add profile", "profile_add_tit", 80, addProfilePanel}, {"purchase", "store_need1_txt", 0, panel},
  };
  for (const std::string& key : lockTitles) titles.push_back({"message", key, 90, panel});
  for (const std::string& key : shopTitles) titles.push_back({"purchase", key, 86, panel});

  CaptionWidths captions;
  ASSERT_TRUE(captions.ok());
  constexpr float kGap = 20;
  for (const Title& title : titles)
    for (const char* language : kLanguages) {
      const std::string shown = text(title.key, language);
      // Longer than 25 bytes, the text gets the size 2150 / its bytes.
      const int size = title.size ? title.size : shown.size() > 25 ? int(2150 / shown.size()) : 86;
      EXPECT_LE(captions.of(shown, size), float(title.panel) - 2 * kGap)
          << "the " << title.dialog << " dialog's title " << title.key << " in " << language << ": \"" << shown
          << "\" at size " << size;
    }
}

}  // namespace
}  // namespace sample_test
