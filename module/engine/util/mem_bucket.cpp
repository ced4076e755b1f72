/*
 * Gives the base bucket's queries their defaults: a bucket that overrides none reports 0 for its
 * free, used, largest-free and total figures and -1 for any block's size.
 */
#include "module/engine/util/mem_bucket.h"

CQkMemBucket::~CQkMemBucket() = default;

int CQkMemBucket::Reserved4() { return 0; }
int CQkMemBucket::GetBlockSize(void*) { return -1; }
int CQkMemBucket::Reserved6() { return 0; }
int CQkMemBucket::GetFree() { return 0; }
int CQkMemBucket::GetUsed() { return 0; }
int CQkMemBucket::GetLargestFreeBlock() { return 0; }
int CQkMemBucket::Reserved10() { return -1; }
int CQkMemBucket::GetSize() { return 0; }
int CQkMemBucket::Reserved12(int, int) { return -1; }
