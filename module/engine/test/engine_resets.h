// What the module keeps for the life of the process and a test forgets
// between cases, as if the module were loaded afresh.
#pragma once

#include "module/engine/api/api_bind.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/dz_internal.h"
#include "module/engine/http/http_lookup.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

struct QkApiUnboundReportsTestAccess {
  // Forgets which unbound calls were reported, so each is reported again.
  static void Forget() {
    for (auto& reported : QkApiUnboundReports::Shared().reported_) reported = false;
  }
};

struct QkHttpLookupQueueTestAccess {
  // Frees the shared queue's entries and forgets its lock.
  static void Forget() {
    QkHttpLookupQueue& queue = QkHttpLookupQueue::Shared();
    while (QkHttpLookupQueue::Entry* entry = queue.first_) {
      queue.first_ = entry->next;
      QkCrtFree(entry);
    }
    queue = QkHttpLookupQueue();
  }
};

// Forgets whether the host's thread extension was found; the next lock probes again.
inline void forgetThreadsProbe() { qkcrt::detail::ThreadsProbe::shared() = qkcrt::detail::ThreadsProbe(); }

// Unmounts every archive and forgets the file system's registration and the
// autoload, as a fresh process has them; the table's lock came from the host
// that has gone.
inline void forgetDzMounts() {
  QkDzDetachAll();
  QkDzMountTable::Shared() = QkDzMountTable();
  g_qkDzOpeningArchive = false;
}
