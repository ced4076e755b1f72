#include "module/game/body/moves/move_registry.h"

#include <map>
#include <string>

#include "module/game/body/moves/move.h"

namespace {

// Byte-wise name order.
using MoveMap = std::map<std::string, std::unique_ptr<Move>, std::less<>>;

MoveMap* moves = nullptr;

}  // namespace

Move* registerMove(std::unique_ptr<Move> move) {
  if (!moves) moves = new MoveMap;
  std::unique_ptr<Move>& entry = (*moves)[move->name()];
  entry = std::move(move);
  return entry.get();
}

std::vector<Move*> listRegisteredMoves() {
  std::vector<Move*> list;
  if (!moves) return list;
  for (const auto& [name, move] : *moves) list.push_back(move.get());
  return list;
}

void freeMoveRegistry() {
  delete moves;
  moves = nullptr;
}
