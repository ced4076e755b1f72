// What a move event does: the transitions it offers (owned by the
// transition registry) and the sounds it plays (owned here).
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "module/game/body/moves/reaction_sound.h"

class MoveTransition;

class MoveReaction {
 public:
  MoveReaction(std::vector<MoveTransition*> transitions, std::vector<ReactionSound> sounds);

  // The transitions of the event element's Reactions child and its Sound
  // children, in document order.
  static std::unique_ptr<MoveReaction> fromElement(const pugi::xml_node& event);
  // The same, with the transitions of each reaction group the "|" list
  // names appended after the element's own (the group's very objects); a
  // name no group has adds nothing.
  static std::unique_ptr<MoveReaction> fromElementWithGroups(const pugi::xml_node& event, const std::string& groups);

  const std::vector<MoveTransition*>& transitions() const { return transitions_; }
  // Empty when the event element has no Sound child.
  const std::vector<ReactionSound>& sounds() const { return sounds_; }

 private:
  std::vector<MoveTransition*> transitions_;
  std::vector<ReactionSound> sounds_;
};
