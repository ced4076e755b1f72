// The sanitizer twins of the tests on Mesa run without the process-wide
// leak check: Mesa's shader compiler keeps blocks in libraries it unloads
// again, whose leaks can be neither freed nor told apart. What the
// framework keeps is still caught: the fixture counts its host blocks.
// Nor do they hand freed memory back to the system every few seconds: a
// test process ends soon enough, and each hand-back (a scan of the size
// classes, pages unmapped and faulted in again) costs a twentieth of a GL
// test's time; what is found, and the quarantine, stay as they are.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "detect_leaks=0:allocator_release_to_os_interval_ms=-1";
}
