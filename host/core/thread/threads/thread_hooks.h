// Per-thread records that other parts of the host keep for each application
// thread, and the step a thread takes for the device API's pause as it
// ends. The thread core runs these hooks at a thread's attach, detach and
// end; the parts sit above it, so the start-up layer (host/boot) binds them
// when the program is linked.
#pragma once

struct qvoThreadTlsBlock;

struct qvoThreadHooks {
  // ---- at the attach, in this order ----
  void (*attachFibre)();                              // the fibre block
  void (*attachStackSwitch)(qvoThreadTlsBlock* tls);  // the stack-switch record
  void (*attachTimers)();                             // the timer list, while Timer runs
  void (*attachMemory)();                             // the memory record, while Memory runs
  // ---- at the detach, in this order ----
  void (*removeCallbacks)();  // the thread's registrations and the events queued for it
  void (*detachMemory)();
  void (*detachTimers)();
  void (*detachStackSwitch)(qvoThreadTlsBlock* tls);
  void (*detachFibre)();
  // ---- at a thread's end, after its exit callback ----
  void (*pauseHandOff)();
};

extern const qvoThreadHooks qvoThreadPartHooks;
