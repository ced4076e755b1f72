// What the module keeps for the life of the process and a test forgets
// between cases, as if the module were loaded afresh.
#pragma once

// Forgets which unbound calls were reported, so each is reported again.
void QkApiResetUnboundReports();

namespace qkcrt::detail {
// Forgets whether the host's thread extension was found; the next lock probes again.
void resetThreadsProbe();
}  // namespace qkcrt::detail

// Forgets the lookup queue's lock and entries.
void QkHttpLookupQueueReset();
