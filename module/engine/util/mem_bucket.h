// A memory bucket: a named heap that the bucket layer can route the
// module's allocations to and that can tell whether it holds a block.
#pragma once

#include <cstddef>
#include <cstdint>

class CQkMemBucket {
 public:
  explicit CQkMemBucket(const char* name) : name_(name) {}
  virtual ~CQkMemBucket();
  virtual void Free(void* pointer) = 0;
  // A null pointer allocates; null on failure, the block left as it was.
  virtual void* Realloc(void* pointer, size_t size) = 0;
  virtual bool Owns(const void* pointer) = 0;
  virtual int Reserved4();
  // The bytes a block of this bucket holds, or -1 when unknown.
  virtual int GetBlockSize(void* pointer);
  virtual int Reserved6();
  virtual int GetFree();
  virtual int GetUsed();
  virtual int GetLargestFreeBlock();
  virtual int Reserved10();
  virtual int GetSize();
  virtual int Reserved12(int, int);

  const char* GetName() const { return name_; }

  CQkMemBucket(const CQkMemBucket&) = delete;
  CQkMemBucket& operator=(const CQkMemBucket&) = delete;

 private:
  const char* name_;
};

// A byte count as the buckets' 32-bit figures show it: counts beyond the
// int range show as its largest value.
inline int QkMemBytesForFigure(size_t bytes) { return bytes > INT32_MAX ? INT32_MAX : static_cast<int>(bytes); }
