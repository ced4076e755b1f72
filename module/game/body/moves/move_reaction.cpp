/*
 * Turns an event element into a MoveReaction. The Reactions child's element children are each
 * passed to MoveTransition::parse, and the Sound children are read as name and type pairs. The
 * grouped variant also appends the transitions of each reaction group named in a "|" list. The
 * reaction holds plain pointers to these transitions and does not delete them.
 */
#include "module/game/body/moves/move_reaction.h"

#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_elements.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/moves/reaction_group.h"

namespace {

std::vector<MoveTransition*> readReactions(const pugi::xml_node& event) {
  std::vector<MoveTransition*> transitions;
  // One MoveTransition::parse call per element child, in document order. The returned pointers are
  // only stored here.
  for (const pugi::xml_node& element : elementChildren(event.child("Reactions")))
    transitions.push_back(MoveTransition::parse(element));
  return transitions;
}

std::vector<ReactionSound> readSounds(const pugi::xml_node& event) {
  std::vector<ReactionSound> sounds;
  // Only direct children named Sound count. Type is narrowed to 16 bits, and a missing Name or
  // Type is read by readText or readInt.
  for (const pugi::xml_node& sound : event.children("Sound"))
    sounds.emplace_back(readText(sound.attribute("Name")), int16_t(readInt(sound.attribute("Type"))));
  return sounds;
}

}  // namespace

MoveReaction::MoveReaction(std::vector<MoveTransition*> transitions, std::vector<ReactionSound> sounds)
    : transitions_(std::move(transitions)), sounds_(std::move(sounds)) {}

std::unique_ptr<MoveReaction> MoveReaction::fromElement(const pugi::xml_node& event) {
  std::vector<MoveTransition*> transitions = readReactions(event);
  return std::make_unique<MoveReaction>(std::move(transitions), readSounds(event));
}

std::unique_ptr<MoveReaction> MoveReaction::fromElementWithGroups(const pugi::xml_node& event,
                                                                  const std::string& groups) {
  std::vector<MoveTransition*> transitions = readReactions(event);
  std::vector<std::string> names;
  // For example, "R1|R2" where only R1 exists gives the element's own transitions followed by
  // R1's. A name listed twice, as in "R1|R1", appends that group's transitions twice.
  splitString(groups, "|", names);
  for (const std::string& name : names) {
    // findReactionGroup returns the first group registered under the name, so later groups with
    // the same name never contribute.
    if (const ReactionGroup* group = findReactionGroup(name))
      transitions.insert(transitions.end(), group->transitions.begin(), group->transitions.end());
  }
  return std::make_unique<MoveReaction>(std::move(transitions), readSounds(event));
}
