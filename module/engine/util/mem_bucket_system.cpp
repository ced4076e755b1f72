#include "module/engine/util/mem_bucket_system.h"

#include "module/engine/api/api_stubs.h"

using namespace qkapi;

void CQkMemBucketSystem::Free(void* pointer) { qvoFreeBase(pointer); }
void* CQkMemBucketSystem::Realloc(void* pointer, size_t size) { return qvoReallocBase(pointer, size); }
bool CQkMemBucketSystem::Owns(const void*) { return true; }
int CQkMemBucketSystem::GetBlockSize(void*) { return -1; }
int CQkMemBucketSystem::GetSize() { return qvoMemoryGetInt(1); }
int CQkMemBucketSystem::GetFree() { return qvoMemoryGetInt(2); }
int CQkMemBucketSystem::GetUsed() { return qvoMemoryGetInt(3); }
int CQkMemBucketSystem::GetLargestFreeBlock() { return qvoMemoryGetInt(4); }
