// The LZ range codec: LZ77 with adaptive frequency models and a carry-less
// range coder, plus phrases copied out of dictionary chunks. Every value
// read from a stream is checked before use; an invalid stream ends the
// chunk with QK_DZ_BAD_FORMAT and never reads or writes out of bounds.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "module/engine/dz/dz_codec.h"

// An adaptive frequency model over n symbols: a count tree in heap order
// whose internal nodes hold the total of their left subtree.
struct QkDzFreqModel {
  uint32_t* tree = nullptr;  // 2n - 1 counts (32-bit: presets may make a subtree total 0x10000)
  uint32_t total = 0;
  uint32_t increment = 0;
  uint32_t limit = 0;
  uint32_t symbols = 0;
  uint32_t firstLeaf = 0;
  bool changed = false;
};

// Sets up a model over `symbols` symbols: counts from `counts` or all 1.
// 5 when the total or the limit exceeds 0x10000.
int QkDzInitModel(QkDzFreqModel* model, const uint8_t* counts, uint32_t increment, uint32_t limit);
// The same without the check of the total (dictionary presets).
int QkDzLoadModel(QkDzFreqModel* model, const uint8_t* counts, uint32_t increment, uint32_t limit);
void QkDzHalveModel(QkDzFreqModel* model);

// A range decoder reading from a part file through the codec's read cache.
struct QkDzRangeDecoder {
  uint32_t low = 0;
  uint32_t code = 0;
  uint32_t range = 0;
  qvoFile file = 0;
  int64_t position = 0;  // of the next byte in the file
  int32_t bytesPastEnd = 0;
};

class QkDzLzRangeCodec final : public QkDzCodec {
 public:
  static constexpr int kMaxContexts = 8;
  static constexpr int kMaxDigitBits = 16;
  static constexpr int kMainSymbols = 514;
  static constexpr int kCacheSize = 4096;

  int Init(CQkDzChunkStore* store, qvoFile archiveFile, uint32_t workSize) override;
  int ReadNext(const uint8_t** block, int32_t* length) override;
  int SelectChunk(int chunk) override;
  uint32_t Methods() const override { return QK_DZ_METHOD_LZ; }
  void Shutdown() override;

  // Models of one set: the main model and Cx x Md distance models.
  struct ModelSet {
    QkDzFreqModel* models = nullptr;  // [0] main, then the distance models context by context
    uint32_t* counts = nullptr;
    int chunk = -1;  // the dictionary chunk of a snapshot
  };

 private:
  friend struct QkDzLzRangeCodecTestAccess;
  int Fail(int error);
  int NextByte(QkDzRangeDecoder& decoder);
  int StartDecoder(QkDzRangeDecoder& decoder, qvoFile file, int64_t position);
  int Decode(QkDzFreqModel& model, QkDzRangeDecoder& decoder);
  int DecodeNumber(QkDzFreqModel* family, int count, int bits, QkDzRangeDecoder& decoder, int first, uint32_t* value);
  int Match(QkDzRangeDecoder& decoder, QkDzFreqModel* distanceModels, uint32_t* recent, int length, int count);
  int DecodeBlock();
  int StartPhrase(int firstDigit);
  int ContinuePhrase();
  int SelectDictionary(int64_t position);
  int LoadPresets(ModelSet& set, int chunk);
  int RestoreWorkingSet(const ModelSet& from);
  bool AllocSet(ModelSet& set);
  void FreeSet(ModelSet& set);
  // The chunk's models: main, Cx x Md distance, Ml phrase-length, Mo
  // phrase-offset, sign, slot.
  QkDzFreqModel* SignModel() {
    return chunkModels_.models + 1 + contexts_ * distanceModels_ + lengthModels_ + offsetModels_;
  }
  QkDzFreqModel* SlotModel() { return SignModel() + 1; }

  CQkDzChunkStore* store_ = nullptr;
  bool initialised_ = false;
  uint8_t params_[10] = {};
  int windowBits_ = 0, flags_ = 0;
  int distanceBits_ = 0, distanceModels_ = 0, contexts_ = 0;
  int lengthBits_ = 0, lengthModels_ = 0, offsetBits_ = 0, offsetModels_ = 0;
  int32_t presetSize_ = 0;

  int chunk_ = -1;
  int phase_ = 2;  // 0 decoding the chunk, 1 copying a phrase, 2 chunk finished
  int error_ = 0;  // an error ends the chunk: every later read repeats it
  int64_t phraseLeft_ = 0;

  int32_t blockSize_ = 0;
  int32_t out_ = 0;
  int32_t previousEnd_ = 0;
  bool hasPrevious_ = false;
  uint8_t* window_ = nullptr;
  QkDzRangeDecoder main_, phrase_;

  ModelSet chunkModels_;

  // Dictionary phrases.
  int dictionaryCount_ = 0;
  int* dictionaryChunks_ = nullptr;   // chunk index of each dictionary chunk
  int64_t* dictionaryStart_ = nullptr;  // dictionaryCount_ + 1 positions
  int dictionaryOrdinal_ = -1;        // none until the first phrase
  ModelSet working_;
  ModelSet snapshots_[3];
  int replaceNext_ = 0;
  int phraseSnapshot_ = -1;
  int phraseSlot_ = 0;
  int64_t slots_[8] = {};
  uint32_t recent_[4] = {};
  uint32_t phraseRecent_[4] = {};

  // Read cache over the part files.
  qvoFile cacheFile_ = 0;
  int64_t cacheStart_ = 0;
  int32_t cacheLength_ = 0;
  uint8_t* cache_ = nullptr;
};
