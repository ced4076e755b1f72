/*
 * Builds a participant's descriptor from one element: each attribute is read into its field, then
 * load() derives the skin files and the move list. Name lists split on '|'. The move list depends
 * on the move registry and the current profile at the time load() runs.
 */
#include "module/game/body/participants/participant_descriptor.h"

#include "module/framework/base/cc_log.h"
#include "module/game/base/frame_rate.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/services/player/user_record.h"

namespace {

// Two seconds, in frames, when LifeTime is missing.
constexpr float kDefaultLifeTime = 120.0f;

// A missing or empty attribute splits into one empty name, not an empty list.
std::vector<std::string> readNames(const pugi::xml_node& element, const char* attribute) {
  std::vector<std::string> names;
  splitString(readText(element.attribute(attribute)), "|", names);
  return names;
}

// The colour reader needs 0x and six digits. A text of one character is
// black by design; anything else shorter, or a missing Color, is black too
// and says so.
ColorBytes readColor(const pugi::xml_node& element, const std::string& participant) {
  const pugi::xml_attribute attribute = element.attribute("Color");
  const std::string text = readText(attribute);
  // Only lengths 2 to 7 are logged, such as "0xFF"; one character, or eight or more such as
  // "0xFFFFFF0", passes silently.
  if (!attribute || (text.size() < 8 && text.size() != 1))
    scene2d::ccLog("participant '%s': Color '%s' is not 0xRRGGBB, black is used", participant.c_str(), text.c_str());
  return parseColorHex(text);
}

}  // namespace

std::unique_ptr<ParticipantDescriptor> ParticipantDescriptor::read(const pugi::xml_node& element) {
  auto descriptor = std::make_unique<ParticipantDescriptor>();
  ParticipantDescriptor& d = *descriptor;
  d.name = readText(element.attribute("Name"));
  d.setSkins(readNames(element, "Skins"));
  d.setStocks(readNames(element, "Stocks"));
  // Must be set before load(), since only the player gets the profile's clothes.
  d.setPlayer(readBool(element.attribute("Type")));
  d.arrests = readNames(element, "Arrests");
  d.murders = readNames(element, "Murders");
  d.respawns = readNames(element, "Respawns");
  d.allowedSpawns = readNames(element, "AllowedSpawns");
  d.birthSpawn = readText(element.attribute("BirthSpawn"));
  d.color = readColor(element, d.name);
  d.ai = readInt(element.attribute("AI"));
  d.trick = readBool(element.attribute("Trick"));
  d.item = readBool(element.attribute("Item"));
  d.victory = readBool(element.attribute("Victory"));
  d.lose = readBool(element.attribute("Lose"));
  d.startDelay = readFloat(element.attribute("Time"));
  const pugi::xml_attribute lifeTime = element.attribute("LifeTime");
  // Seconds times kFramesPerSecond: 3 gives 180. A present but empty LifeTime reads as 0, not the
  // default.
  d.lifeTime = lifeTime ? readFloat(lifeTime) * float(kFramesPerSecond) : kDefaultLifeTime;
  d.generatesBuildings = readText(element.attribute("GeneratesBuildings"));
  d.load();
  return descriptor;
}

void ParticipantDescriptor::setSkins(std::vector<std::string> names) {
  // Only exactly one empty name is replaced; "|" gives two and both stay.
  if (names.size() == 1 && names.front().empty())
    skins = {"1"};
  else
    skins = std::move(names);
}

void ParticipantDescriptor::load() {
  buildSkinFiles();
  collectMoves();
}

void ParticipantDescriptor::buildSkinFiles() {
  // With no Skins or Stocks, this gives "0", "" and "1", so "0.xml", ".xml" and "1.xml".
  std::vector<std::string> files{"0"};
  files.insert(files.end(), stocks.begin(), stocks.end());
  files.insert(files.end(), skins.begin(), skins.end());
  if (isPlayerFlag) {
    if (UserRecord* user = UserRecord::current()) {
      const std::vector<std::string> clothes = user->getClothes();
      files.insert(files.end(), clothes.begin(), clothes.end());
    }
  }
  for (std::string& file : files) file += ".xml";
  skins = std::move(files);
}

void ParticipantDescriptor::collectMoves() {
  // Rebuilt each call, so tricks the new profile lacks drop out.
  availableMoves.clear();
  UserRecord* user = UserRecord::current();
  for (Move* move : listRegisteredMoves())
    if (move->id() == 0 || (user && user->hasTrick(move->itemName()))) availableMoves.push_back(move);
}

Move* ParticipantDescriptor::findByName(std::string_view moveName) const {
  // Exact, case-sensitive match.
  for (Move* move : availableMoves)
    if (move->name() == moveName) return move;
  return nullptr;
}
