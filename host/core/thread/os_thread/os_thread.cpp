#include "host/core/thread/os_thread/os_thread.h"

#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <ctime>

namespace {

pthread_t g_osThread;
bool g_running = false;
sem_t g_quit;    // the quit message
sem_t g_ended;   // posted by the thread as its last act

void* osThreadMain(void*) {
  while (sem_wait(&g_quit) != 0 && errno == EINTR) {
  }
  sem_post(&g_ended);
  return nullptr;
}

}  // namespace

int qvoOSThreadStart() {
  if (g_running) return 0;
  sem_init(&g_quit, 0, 0);
  sem_init(&g_ended, 0, 0);
  if (pthread_create(&g_osThread, nullptr, osThreadMain, nullptr) != 0) return 1;
  g_running = true;
  return 0;
}

void qvoOSThreadStop() {
  if (!g_running) return;
  sem_post(&g_quit);
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_nsec += 200 * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  int waited;
  while ((waited = sem_clockwait(&g_ended, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR) {
  }
  if (waited == 0)
    pthread_join(g_osThread, nullptr);
  else
    pthread_detach(g_osThread);  // it did not end in time; the process leaves it behind
  g_running = false;
}

bool qvoOSThreadRunning() { return g_running; }
