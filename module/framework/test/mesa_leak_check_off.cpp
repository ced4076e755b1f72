// The sanitizer twins of the tests on Mesa run without the process-wide
// leak check: Mesa's shader compiler keeps blocks in libraries it unloads
// again, whose leaks can be neither freed nor told apart. What the
// framework keeps is still caught: the fixture counts its host blocks.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "detect_leaks=0";
}
