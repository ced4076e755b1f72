/*
 * Runs the System bucket on the host's base heap, with its figures read from the host's memory
 * properties.
 */
#include "module/engine/util/mem_bucket_system.h"

#include "module/engine/api/api_stubs.h"

void CQkMemBucketSystem::Free(void* pointer) { qkapi::qvoFreeBase(pointer); }
void* CQkMemBucketSystem::Realloc(void* pointer, size_t size) { return qkapi::qvoReallocBase(pointer, size); }
bool CQkMemBucketSystem::Owns(const void*) { return true; }
// Minus one means the size is unknown, so QkMemBucketMove refuses to move a block out of System.
int CQkMemBucketSystem::GetBlockSize(void*) { return -1; }
int CQkMemBucketSystem::GetSize() { return qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_SIZE); }
int CQkMemBucketSystem::GetFree() { return qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_FREE); }
int CQkMemBucketSystem::GetUsed() { return qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_USED); }
int CQkMemBucketSystem::GetLargestFreeBlock() { return qkapi::qvoMemoryGetInt(QVO_MEMORY_PROP_LARGEST_FREE); }
