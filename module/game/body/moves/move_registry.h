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

MoveTransition* registerMoveTransition(std::unique_ptr<MoveTransition> transition);
size_t moveTransitionCount();
void freeMoveTransitions();
