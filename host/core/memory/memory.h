// Memory of the host's own: the OS heap with its failure report and
// out-of-memory flag, and the loader heap that holds the host's internal
// records for the whole engine run.
#pragma once

#include <cstddef>

// ---- OS heap --------------------------------------------------------------------
// On failure, with `report` nonzero, the failure goes to the error report;
// in every case the out-of-memory flag is raised.
void* qvoMallocOS(size_t size, int report);
void* qvoReallocOS(void* pointer, size_t size, int report);
void qvoFreeOS(void* pointer);

bool qvoMemoryIsOutOfMemory();
void qvoMemoryClearOutOfMemory();

// ---- loader heap ------------------------------------------------------------------
// Opened at the start of the engine run (a second start does nothing) and
// closed at its end. Blocks come back zeroed.
int qvoLoaderHeapInit();
void qvoLoaderHeapTerminate();
void* qvoLoaderAlloc(size_t size);
void* qvoLoaderRealloc(void* pointer, size_t size);  // null for a pointer the heap does not hold
void qvoLoaderFree(void* pointer);                   // ignores pointers the heap does not hold
