/*
 * Holds three process-wide registries. Moves live in a std::map keyed by name, reaction groups in
 * a vector searched from the front, and transitions in a shared registry object. The map and the
 * vector are allocated on the first register call and deleted by their free functions. Until then,
 * or after a free, find returns null and list returns empty. Each registry owns what it holds
 * through unique_ptr.
 */
#include "module/game/body/moves/move_registry.h"

#include <map>
#include <string>

#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/moves/reaction_group.h"

namespace {

// std::string orders its bytes as unsigned chars: "Zed" before "apple".
using MoveMap = std::map<std::string, std::unique_ptr<Move>, std::less<>>;

// Null until the first registerMove and again after freeMoveRegistry.
MoveMap* g_moves = nullptr;
std::vector<std::unique_ptr<ReactionGroup>>* g_reactionGroups = nullptr;

}  // namespace

Move* registerMove(std::unique_ptr<Move> move) {
  if (!g_moves) g_moves = new MoveMap;
  // operator[] inserts an empty slot or returns the existing one. The name is read here, before
  // the move is moved out in the next statement.
  std::unique_ptr<Move>& entry = (*g_moves)[move->name()];
  // Assigning into an existing slot deletes the move registered earlier under that name.
  entry = std::move(move);
  return entry.get();
}

Move* findMove(std::string_view name) {
  if (!g_moves) return nullptr;
  // The std::less<> comparator lets find take a string_view without building a std::string.
  const auto found = g_moves->find(name);
  return found == g_moves->end() ? nullptr : found->second.get();
}

std::vector<Move*> listRegisteredMoves() {
  std::vector<Move*> moves;
  if (!g_moves) return moves;
  moves.reserve(g_moves->size());
  for (const auto& [name, move] : *g_moves) moves.push_back(move.get());
  return moves;
}

void freeMoveRegistry() {
  // Destroying the map destroys its unique_ptrs, so every move is deleted and any Move pointer
  // handed out earlier is left dangling.
  delete g_moves;
  g_moves = nullptr;
}

ReactionGroup* registerReactionGroup(std::unique_ptr<ReactionGroup> group) {
  if (!g_reactionGroups) g_reactionGroups = new std::vector<std::unique_ptr<ReactionGroup>>;
  // Duplicate names are kept; findReactionGroup returns the first.
  g_reactionGroups->push_back(std::move(group));
  return g_reactionGroups->back().get();
}

ReactionGroup* findReactionGroup(std::string_view name) {
  if (!g_reactionGroups) return nullptr;
  for (const auto& group : *g_reactionGroups)
    if (group->name == name) return group.get();
  return nullptr;
}

void freeReactionGroups() {
  delete g_reactionGroups;
  g_reactionGroups = nullptr;
}

MoveTransitionRegistry& MoveTransitionRegistry::shared() {
  // Created on the first call and never destroyed; free() empties it but keeps the object.
  static auto* registry = new MoveTransitionRegistry;
  return *registry;
}

MoveTransitionRegistry::~MoveTransitionRegistry() = default;

MoveTransition* MoveTransitionRegistry::add(std::unique_ptr<MoveTransition> transition) {
  transitions_.push_back(std::move(transition));
  return transitions_.back().get();
}

// Swapping with an empty vector deletes every transition and releases the capacity, which clear()
// would keep.
void MoveTransitionRegistry::free() { std::vector<std::unique_ptr<MoveTransition>>().swap(transitions_); }

MoveTransition* registerMoveTransition(std::unique_ptr<MoveTransition> transition) {
  return MoveTransitionRegistry::shared().add(std::move(transition));
}

size_t moveTransitionCount() { return MoveTransitionRegistry::shared().size(); }

void freeMoveTransitions() { MoveTransitionRegistry::shared().free(); }
