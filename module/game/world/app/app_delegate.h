// Stand-in of the application delegate until the start-up is built: it
// only keeps the moves library the preloader hands it.
#pragma once

class MovesLibrary;

class AppDelegate {
 public:
  // The delegate of the running application.
  static AppDelegate* instance();

  // Takes the library for the life of the process (freed at exit).
  void setMovesLibrary(MovesLibrary* library);
  MovesLibrary* getMovesLibrary() const { return movesLibrary_; }

  // ---- stand-in only ----
  // Frees the library (the end of a test).
  void reset();

 private:
  MovesLibrary* movesLibrary_ = nullptr;
};
