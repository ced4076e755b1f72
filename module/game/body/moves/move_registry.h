// The moves library's three process-wide registries, each made on first
// use and owning what it holds: the moves by name (byte-wise name order),
// the reaction groups in the order registered, and every transition read
// from the moves file in creation order (a transition's id is its index).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class Move;
class MoveTransition;
struct ReactionGroup;

// Registers the move under its name; a move registered earlier under the
// same name is replaced and deleted.
Move* registerMove(std::unique_ptr<Move> move);
// Null when no move of that name is registered.
Move* findMove(std::string_view name);
// Every registered move in name order.
std::vector<Move*> listRegisteredMoves();
// Deletes every registered move, then the registry.
void freeMoveRegistry();

ReactionGroup* registerReactionGroup(std::unique_ptr<ReactionGroup> group);
// The first group registered under the name, or null.
ReactionGroup* findReactionGroup(std::string_view name);
void freeReactionGroups();

// The transition registry: every transition read from the moves file, in
// creation order, a transition's id being its index. The game reaches a
// transition through the reaction that lists it; the functions below use
// the shared registry.
class MoveTransitionRegistry {
 public:
  static MoveTransitionRegistry& shared();

  MoveTransitionRegistry() = default;
  ~MoveTransitionRegistry();

  MoveTransition* add(std::unique_ptr<MoveTransition> transition);
  size_t size() const { return transitions_.size(); }
  // Deletes every transition, then gives back the list's memory.
  void free();

 private:
  friend struct MoveTransitionRegistryTestAccess;
  std::vector<std::unique_ptr<MoveTransition>> transitions_;
};

MoveTransition* registerMoveTransition(std::unique_ptr<MoveTransition> transition);
size_t moveTransitionCount();
void freeMoveTransitions();
