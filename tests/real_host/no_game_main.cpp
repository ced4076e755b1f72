// The run-time layer calls the game's main; tests on the real host that
// share this file never run it.
int gameMain(int, char**) { return 0; }
