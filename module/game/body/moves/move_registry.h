// Stand-in of the moves library's registry until the library is built:
// the moves by name, owned, registered by tests.
#pragma once

#include <memory>
#include <vector>

class Move;

// Registers the move under its name; a move registered earlier under the
// same name is replaced and deleted.
Move* registerMove(std::unique_ptr<Move> move);
// Every registered move in name order.
std::vector<Move*> listRegisteredMoves();
// Deletes every registered move, then the registry.
void freeMoveRegistry();
