// The texts of one language over the file that holds all eight side by
// side: an element per key under "log", an attribute per language code.
// There is one table per profile, made the first time a screen asks for a
// text while that profile is active, in the language the profile record,
// the Steam client or the device gives.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

class Localization {
 public:
  // The active profile's table, made on first use; never null.
  static Localization* instance();
  // Forgets every table (the end of the process, and tests).
  static void destroyAll();

  explicit Localization(int type);

  // The key's text in the current language, else in English, with one
  // trailing space; " " when neither exists.
  std::string getString(std::string key);
  // "item_" + id (and "_des"): the same without the English fallback.
  std::string getItemName(std::string id);
  std::string getItemDescription(std::string id);

  // The player's choice: stored in the profile record and used from now on.
  void setLanguage(int type);
  // Traces the type and takes its code; a type outside 0-7 keeps the code.
  void setLanguageCode(int type);
  int getType() const { return type_; }
  // Each language's own name ("options_lang_but" in types 0-7), raw: no
  // fallback, no space. The current code is kept.
  std::vector<std::string> getLanguageNames();

  // The code of a type, null outside 0-7.
  static const char* codeOf(int type);
  // The type a new profile takes from the device language (host numbering).
  static int typeForDeviceLanguage(int32_t deviceLanguage);

 private:
  // The document, fetched again from the cache: the cache may have dropped it.
  pugi::xml_node document();
  std::string lookup(const std::string& key, bool englishFallback);

  std::string fileName_ = "localization_all.xml";
  std::string code_;
  pugi::xml_node document_;
  int type_ = 0;
};
