// Stand-in of the selection memory until the track selection is built: it
// keeps nothing, and counts the exit clean-ups asked of it.
#pragma once

class SelectionMemory {
 public:
  // Frees every remembered selection (the end of the process).
  static void destroyAll();

  // ---- stand-in only ----
  static int& destroyed();
};
