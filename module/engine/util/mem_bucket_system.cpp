#include "module/engine/util/mem_bucket_system.h"

#include "module/engine/api/api_stubs.h"

void CQkMemBucketSystem::Free(void* pointer) { qkapi::qvoFreeBase(pointer); }
void* CQkMemBucketSystem::Realloc(void* pointer, size_t size) { return qkapi::qvoReallocBase(pointer, size); }
bool CQkMemBucketSystem::Owns(const void*) { return true; }
int CQkMemBucketSystem::GetBlockSize(void*) { return -1; }
int CQkMemBucketSystem::GetSize() { return qkapi::qvoMemoryGetInt(1); }
int CQkMemBucketSystem::GetFree() { return qkapi::qvoMemoryGetInt(2); }
int CQkMemBucketSystem::GetUsed() { return qkapi::qvoMemoryGetInt(3); }
int CQkMemBucketSystem::GetLargestFreeBlock() { return qkapi::qvoMemoryGetInt(4); }
