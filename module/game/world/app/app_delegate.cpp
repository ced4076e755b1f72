/*
 * Holds one process-wide delegate, made on first use and never deleted; setting a different moves
 * library frees the previous one.
 */
#include "module/game/world/app/app_delegate.h"

#include "module/game/body/moves/moves_library.h"

AppDelegate* AppDelegate::instance() {
  static auto* delegate = new AppDelegate;
  return delegate;
}

void AppDelegate::setMovesLibrary(MovesLibrary* library) {
  if (movesLibrary_ && movesLibrary_ != library) MovesLibrary::free(movesLibrary_);
  movesLibrary_ = library;
}

void AppDelegate::reset() { setMovesLibrary(nullptr); }
