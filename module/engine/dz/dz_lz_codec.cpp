/*
 * LZ chunks are decoded here with an adaptive range coder over frequency models kept as implicit
 * binary count trees. Init reads the ten parameter bytes and allocates the window, a byte cache
 * and the per-chunk models; SelectChunk resets those models and starts the main decoder at a
 * chunk; each ReadNext then returns one block decoded into the window. A phrase symbol switches to
 * a second decoder that reads a stretch of a dictionary chunk, using models restored from that
 * dictionary's presets, which three snapshots keep loaded. Both decoders share the byte cache,
 * errors stay until the next SelectChunk, and Shutdown frees everything.
 */
#include "module/engine/dz/dz_lz_codec.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/dz/dz.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

// Normalisation stops shifting in bytes once low and low + range differ at bit 24 or above and the
// range is wider than 16 bits.
constexpr uint32_t kTop = 1u << 24;
// Highest total and limit a model may have; Decode divides the range by the total, so a larger
// total could leave a quotient of zero.
constexpr uint32_t kLimit = 0x10000;
// Main symbols 0-255 are literals, 256-512 are matches of length symbol - 254 (2 to 258), 513 ends
// the chunk, and from 514 on a symbol starts a phrase with first length digit symbol - 514.
constexpr int kEndSymbol = 513;
constexpr int kPhraseSymbol = 514;
// A phrase copies its decoded length plus 15 bytes, so a decoded 0 gives 15 bytes.
constexpr int kPhraseMinimum = 15;
constexpr int kWindowSpare = 258;  // a match may run this far past the block size
constexpr int32_t kMaxBytesPastEnd = 4;  // a decoder reads at most four bytes ahead
// Bounds the digits of one number, so a stream of continuation digits cannot loop without end.
constexpr int kMaxDigits = 32;

// Leaves start at the largest power of two not above 2 * symbols - 1, minus one; for 3 symbols the
// 5 nodes give a first leaf of 3, with nodes 0 and 1 internal.
uint32_t firstLeafOf(uint32_t symbols) {
  uint32_t nodes = 2 * symbols - 1;
  uint32_t top = 1;
  while (top * 2 <= nodes) top *= 2;
  return top - 1;
}

// Leaves past the last node wrap to the level above: for 3 symbols, symbols 0, 1 and 2 sit at
// nodes 3, 4 and 2, which is their left-to-right order.
uint32_t leafOf(const QkDzFreqModel& model, uint32_t symbol) {
  const uint32_t at = model.firstLeaf + symbol;
  return at <= 2 * model.symbols - 2 ? at : at - model.symbols;
}

// Internal node i holds the total of its left subtree, i.e. the sum along
// the right spine of its left child.
void recompute(QkDzFreqModel* model) {
  // Walking from the highest internal index down computes each child before its parent.
  const uint32_t internal = model->symbols - 1;
  for (uint32_t i = internal; i-- > 0;) {
    uint32_t sum = 0;
    for (uint32_t node = 2 * i + 1;; node = 2 * node + 2) {
      sum += model->tree[node];
      if (node >= internal) break;
    }
    model->tree[i] = sum;
  }
  uint32_t total = 0;
  // The total is the sum along the root's right spine: with counts 1, 1, 1 over 3 symbols, tree[0]
  // is 2 and leaf 2 adds 1, for 3.
  for (uint32_t node = 0;; node = 2 * node + 2) {
    total += model->tree[node];
    if (node >= internal) break;
  }
  model->total = total;
}

}  // namespace

// Same as QkDzLoadModel, but a loaded total above 0x10000 is refused; with no counts that means
// more than 65,536 symbols.
int QkDzInitModel(QkDzFreqModel* model, const uint8_t* counts, uint32_t increment, uint32_t limit) {
  const int result = QkDzLoadModel(model, counts, increment, limit);
  return result == QK_DZ_OK && model->total > kLimit ? QK_DZ_FULL : result;
}

int QkDzLoadModel(QkDzFreqModel* model, const uint8_t* counts, uint32_t increment, uint32_t limit) {
  // A limit above kLimit is refused before the tree is touched.
  if (limit > kLimit) return QK_DZ_FULL;
  uint64_t total = 0;
  for (uint32_t s = 0; s < model->symbols; ++s) {
    // Without counts every symbol starts at 1.
    const uint32_t count = counts ? counts[s] : 1;
    model->tree[leafOf(*model, s)] = count;
    total += count;
  }
  model->increment = increment;
  model->limit = limit;
  model->changed = false;
  recompute(model);
  return QK_DZ_OK;
}

void QkDzHalveModel(QkDzFreqModel* model) {
  for (uint32_t s = 0; s < model->symbols; ++s) {
    uint32_t& count = model->tree[leafOf(*model, s)];
    // Halving rounds up (5 becomes 3, 1 stays 1), so no symbol that had a count drops to zero.
    count -= count / 2;
  }
  recompute(model);
}

// ---- models of a set --------------------------------------------------------------------------

namespace {

// Model order of a set: the main model, distanceCount distance models, then with phrases
// lengthCount length models, offsetCount offset models and two last models of 2 and 8 symbols.
struct Layout {
  uint32_t main, distance, distanceCount, length, lengthCount, offset, offsetCount;
  bool phrases;
  int count() const { return 1 + int(distanceCount) + (phrases ? int(lengthCount + offsetCount) + 2 : 0); }
  uint32_t symbolsOf(int i) const {
    if (i == 0) return main;
    uint32_t at = uint32_t(i - 1);
    if (at < distanceCount) return distance;
    at -= distanceCount;
    if (at < lengthCount) return length;
    at -= lengthCount;
    if (at < offsetCount) return offset;
    return at == offsetCount ? 2 : 8;
  }
};

// All trees of a set share one calloc'd count block, each model taking 2 * symbols - 1 nodes; on
// failure a partial allocation stays in the set for the caller to free.
bool allocModels(QkDzLzRangeCodec::ModelSet& set, const Layout& layout) {
  const int count = layout.count();
  size_t nodes = 0;
  for (int i = 0; i < count; ++i) nodes += 2 * size_t(layout.symbolsOf(i)) - 1;
  set.models = static_cast<QkDzFreqModel*>(QkCrtCalloc(size_t(count), sizeof(QkDzFreqModel)));
  set.counts = static_cast<uint32_t*>(QkCrtCalloc(nodes, sizeof(uint32_t)));
  if (!set.models || !set.counts) return false;
  uint32_t* tree = set.counts;
  for (int i = 0; i < count; ++i) {
    QkDzFreqModel& model = set.models[i];
    model.symbols = layout.symbolsOf(i);
    model.firstLeaf = firstLeafOf(model.symbols);
    model.tree = tree;
    tree += 2 * size_t(model.symbols) - 1;
  }
  return true;
}

void freeModels(QkDzLzRangeCodec::ModelSet& set) {
  QkCrtFree(set.models);
  QkCrtFree(set.counts);
  set.models = nullptr;
  set.counts = nullptr;
  set.chunk = -1;
}

}  // namespace

bool QkDzLzRangeCodec::AllocSet(ModelSet& set) {
  // Working set and snapshots hold only the main model (kMainSymbols symbols) and the distance
  // models, which is what a dictionary's presets fill.
  const Layout layout{kMainSymbols, 1u << distanceBits_, uint32_t(contexts_ * distanceModels_), 0, 0, 0, 0, false};
  if (allocModels(set, layout)) return true;
  FreeSet(set);
  return false;
}

void QkDzLzRangeCodec::FreeSet(ModelSet& set) { freeModels(set); }

// ---- start and end ------------------------------------------------------------------------------

int QkDzLzRangeCodec::Init(CQkDzChunkStore* store, qvoFile archiveFile, uint32_t workSize) {
  store_ = store;
  // Parameters are read at the archive file's current position, so the caller must have placed it
  // there.
  if (qkapi::qvoFileRead(params_, 1, kQkDzLzParamSize, archiveFile) != kQkDzLzParamSize) return QK_DZ_CANNOT_READ;
  windowBits_ = params_[0];
  flags_ = params_[1];
  distanceBits_ = params_[2];
  distanceModels_ = params_[3];
  contexts_ = params_[4];
  lengthBits_ = params_[5];
  lengthModels_ = params_[6];
  offsetBits_ = params_[7];
  offsetModels_ = params_[8];
  // Digit widths above 16 bits would give models no count tree can hold
  // (a model's total is at most 0x10000).
  if (windowBits_ > 30 || flags_ > 3 || contexts_ > kMaxContexts || distanceBits_ > kMaxDigitBits ||
      lengthBits_ > kMaxDigitBits || offsetBits_ > kMaxDigitBits)
    return QK_DZ_BAD_FORMAT;

  // The block is the work size or the window, whichever is larger: window bits 26 give 64 MB and
  // are accepted, 27 give 128 MB and are refused before any allocation.
  const uint32_t block = std::max<uint32_t>(workSize, 1u << windowBits_);
  if (block > kQkDzMaxBlock) return QK_DZ_NO_MEMORY;
  blockSize_ = int32_t(block);
  // Set before allocating so Shutdown also frees a partial allocation after a failed Init.
  initialised_ = true;
  // The spare bytes take a match of up to 258 bytes that starts just below the block size.
  window_ = static_cast<uint8_t*>(QkCrtMalloc(size_t(blockSize_) + kWindowSpare));
  cache_ = static_cast<uint8_t*>(QkCrtMalloc(kCacheSize));
  if (!window_ || !cache_) return QK_DZ_NO_MEMORY;

  // With flags bit 0 every dictionary chunk starts with one count byte per main symbol and one per
  // distance symbol of each distance model.
  presetSize_ = (flags_ & 1) ? kMainSymbols + contexts_ * distanceModels_ * (1 << distanceBits_) : 0;
  for (int c = 0; c < store->chunkCount; ++c)
    if (store->Chunk(c).methods & QK_DZ_METHOD_DICTIONARY) ++dictionaryCount_;
  // Without dictionaries the phrase digit widths are zeroed and no phrase models are laid out.
  if (dictionaryCount_ == 0) {
    lengthBits_ = offsetBits_ = 0;
  } else {
    dictionaryChunks_ = static_cast<int*>(QkCrtMalloc(sizeof(int) * size_t(dictionaryCount_)));
    dictionaryStart_ = static_cast<int64_t*>(QkCrtMalloc(sizeof(int64_t) * size_t(dictionaryCount_ + 1)));
    if (!dictionaryChunks_ || !dictionaryStart_) return QK_DZ_NO_MEMORY;
    int ordinal = 0;
    dictionaryStart_[0] = 0;
    for (int c = 0; c < store->chunkCount; ++c) {
      const QkDzChunk& chunk = store->Chunk(c);
      if (!(chunk.methods & QK_DZ_METHOD_DICTIONARY)) continue;
      // A dictionary shorter than its own preset block has no phrases.
      if (int64_t(chunk.storedSize) < presetSize_) return QK_DZ_BAD_FORMAT;
      dictionaryChunks_[ordinal] = c;
      // dictionaryStart_ is a running sum of phrase bytes: dictionaries of 1,000 and 600 stored
      // bytes with a 100-byte preset give starts 0, 900 and 1,400.
      dictionaryStart_[ordinal + 1] = dictionaryStart_[ordinal] + chunk.storedSize - presetSize_;
      ++ordinal;
    }
    // No dictionary is current yet, so the first phrase marks every working model changed.
    dictionaryOrdinal_ = -1;
    if (!AllocSet(working_)) return QK_DZ_NO_MEMORY;
  }
  // With dictionaries the main model has 2^lengthBits_ extra symbols, one per first length digit
  // of a phrase.
  const Layout layout{uint32_t(kMainSymbols + (dictionaryCount_ ? 1 << lengthBits_ : 0)),
                      1u << distanceBits_,
                      uint32_t(contexts_ * distanceModels_),
                      1u << lengthBits_,
                      uint32_t(lengthModels_),
                      1u << offsetBits_,
                      uint32_t(offsetModels_),
                      dictionaryCount_ > 0};
  ModelSet chunkSet;
  const bool allocated = allocModels(chunkSet, layout);
  // Stored even when allocation failed, so Shutdown frees whatever part was allocated.
  chunkModels_ = chunkSet;
  if (!allocated) return QK_DZ_NO_MEMORY;
  // Chunk -1 marks a snapshot as holding no dictionary.
  for (ModelSet& snapshot : snapshots_) snapshot.chunk = -1;
  replaceNext_ = 0;
  return QK_DZ_OK;
}

void QkDzLzRangeCodec::Shutdown() {
  // A second Shutdown, or one before Init, does nothing.
  if (!initialised_) return;
  initialised_ = false;
  QkCrtFree(window_);
  QkCrtFree(cache_);
  QkCrtFree(dictionaryChunks_);
  QkCrtFree(dictionaryStart_);
  window_ = cache_ = nullptr;
  dictionaryChunks_ = nullptr;
  dictionaryStart_ = nullptr;
  freeModels(chunkModels_);
  freeModels(working_);
  for (ModelSet& snapshot : snapshots_) freeModels(snapshot);
  dictionaryCount_ = 0;
  // Forgetting the cached file keeps a later decoder from reading bytes of a closed file.
  cacheFile_ = 0;
  chunk_ = -1;
}

// The error stays and phase 2 stops decoding, so every later ReadNext returns it until
// SelectChunk.
int QkDzLzRangeCodec::Fail(int error) {
  error_ = error;
  phase_ = 2;
  return error;
}

// ---- input ---------------------------------------------------------------------------------------

int QkDzLzRangeCodec::NextByte(QkDzRangeDecoder& decoder) {
  const int64_t at = decoder.position;
  int value = -1;
  // Main and phrase decoders share this one cache; switching files or leaving the cached span
  // refills it from the new position.
  if (decoder.file == cacheFile_ && at >= cacheStart_ && at < cacheStart_ + cacheLength_) {
    value = cache_[at - cacheStart_];
  } else if (at >= 0 && at <= INT32_MAX) {
    cacheFile_ = decoder.file;
    cacheStart_ = at;
    cacheLength_ = 0;
    if (qkapi::qvoFileSeek(decoder.file, int32_t(at), 0) == 0)
      cacheLength_ = std::max(0, qkapi::qvoFileRead(cache_, 1, kCacheSize, decoder.file));
    if (cacheLength_ > 0) value = cache_[0];
  }
  ++decoder.position;
  if (value >= 0) return value;
  // The last bytes of a dictionary segment may be followed by the end of
  // the file; beyond the decoder's look-ahead the stream is invalid.
  if (++decoder.bytesPastEnd > kMaxBytesPastEnd) return -1;
  // Up to four missing bytes read as 0xFF to fill the look-ahead; the fifth makes the stream
  // invalid.
  return 0xFF;
}

int QkDzLzRangeCodec::StartDecoder(QkDzRangeDecoder& decoder, qvoFile file, int64_t position) {
  decoder.low = 0;
  decoder.range = 0xFFFFFFFFu;
  decoder.code = 0;
  decoder.file = file;
  decoder.position = position;
  // The code register starts as the first four bytes, most significant first.
  for (int i = 0; i < 4; ++i) {
    const int byte = NextByte(decoder);
    if (byte < 0) return QK_DZ_BAD_FORMAT;
    decoder.code = decoder.code << 8 | uint32_t(byte);
  }
  return QK_DZ_OK;
}

// A symbol, or -1 for an invalid stream.
int QkDzLzRangeCodec::Decode(QkDzFreqModel& model, QkDzRangeDecoder& decoder) {
  // An empty model, a range smaller than the total, or a value at or past the total all mean an
  // invalid stream.
  if (model.total == 0) return -1;
  const uint32_t r = decoder.range / model.total;
  if (r == 0) return -1;
  uint32_t v = (decoder.code - decoder.low) / r;
  if (v >= model.total) return -1;
  const uint32_t internal = model.symbols - 1;
  uint32_t node = 0;
  uint32_t cumulative = 0;
  while (node < internal) {
    const uint32_t count = model.tree[node];
    // Taking the left branch adds the increment to this node, which keeps each internal node equal
    // to its left subtree's total.
    if (v < count) {
      model.tree[node] += model.increment;
      node = 2 * node + 1;
    } else {
      v -= count;
      cumulative += count;
      node = 2 * node + 2;
    }
  }
  const uint32_t frequency = model.tree[node];
  if (frequency == 0) return -1;
  decoder.low += cumulative * r;
  decoder.range = frequency * r;
  model.tree[node] += model.increment;
  model.total += model.increment;
  if (model.total > model.limit) QkDzHalveModel(&model);
  model.changed = true;

  for (;;) {
    // When the top byte of low and low + range still differ but the range has fallen to 16 bits or
    // less, the range is cut to reach the next 64 KB boundary of low, and bytes are shifted in
    // until both conditions settle.
    if ((decoder.low ^ (decoder.low + decoder.range)) >= kTop) {
      if (decoder.range > 0xFFFF) break;
      decoder.range = (0u - decoder.low) & 0xFFFF;
      if (decoder.range == 0) return -1;
    }
    const int byte = NextByte(decoder);
    if (byte < 0) return -1;
    decoder.code = decoder.code << 8 | uint32_t(byte);
    decoder.range <<= 8;
    decoder.low <<= 8;
  }
  // Leaf index back to symbol, undoing the wrap of leafOf.
  const int symbol = int(node) - int(model.firstLeaf);
  return symbol < 0 ? symbol + int(model.symbols) : symbol;
}

// Each digit gives bits - 1 value bits, lowest first, and its top bit says another digit follows:
// with bits 4, digits 11 then 2 give 3 + (2 << 3) = 19; a first digit of 0 or more comes already
// decoded from the main symbol.
int QkDzLzRangeCodec::DecodeNumber(QkDzFreqModel* family, int count, int bits, QkDzRangeDecoder& decoder, int first,
                                   uint32_t* value) {
  if (bits < 1) return QK_DZ_BAD_FORMAT;
  const uint32_t more = 1u << (bits - 1);
  uint64_t result = 0;
  int shift = 0;
  for (int i = 0;; ++i) {
    if (i == kMaxDigits) return QK_DZ_BAD_FORMAT;
    int digit = first;
    if (i > 0 || first < 0) {
      if (count <= 0) return QK_DZ_BAD_FORMAT;
      // Digits past the family's last model all reuse the last one.
      digit = Decode(family[std::min(i, count - 1)], decoder);
      if (digit < 0) return QK_DZ_BAD_FORMAT;
    }
    const uint64_t low = uint32_t(digit) & (more - 1);
    if (low) {
      if (shift >= 32) return QK_DZ_BAD_FORMAT;
      result |= low << shift;
      if (result > 0xFFFFFFFFu) return QK_DZ_BAD_FORMAT;
    }
    shift += bits - 1;
    if (!(uint32_t(digit) & more)) break;
  }
  *value = uint32_t(result);
  return QK_DZ_OK;
}

// ---- output ---------------------------------------------------------------------------------------

int QkDzLzRangeCodec::Match(QkDzRangeDecoder& decoder, QkDzFreqModel* set, uint32_t* recent, int length, int count) {
  if (contexts_ == 0 || distanceModels_ == 0) return QK_DZ_BAD_FORMAT;
  // Match lengths 2, 3 and so on select contexts 0, 1 and so on, and the longer lengths share the
  // last context.
  const int context = std::min(length - 2, contexts_ - 1);
  uint32_t v = 0;
  const int result = DecodeNumber(set + 1 + context * distanceModels_, distanceModels_, distanceBits_, decoder, -1, &v);
  if (result != QK_DZ_OK) return result;
  // Values 0-3 swap the chosen recent distance to the front; a larger value v is the new distance
  // v - 3 (10 gives 7) and pushes the others back.
  if (v < 4) {
    std::swap(recent[0], recent[v]);
  } else {
    recent[3] = recent[2];
    recent[2] = recent[1];
    recent[1] = recent[0];
    recent[0] = v - 3;
  }
  const int64_t distance = recent[0];
  // The bytes before the current block are the previous block's tail,
  // still in the window above the output position.
  if (distance < 1 || (distance > out_ && (!hasPrevious_ || distance > previousEnd_))) return QK_DZ_BAD_FORMAT;
  // A match may run into the window's spare bytes, but no further.
  if (int64_t(out_) + count > int64_t(blockSize_) + kWindowSpare) return QK_DZ_BAD_FORMAT;
  // Copying byte by byte lets a match overlap its own output: distance 1 repeats the last byte
  // count times.
  for (int i = 0; i < count; ++i, ++out_)
    window_[out_] = out_ >= distance ? window_[out_ - distance] : window_[previousEnd_ + out_ - distance];
  return QK_DZ_OK;
}

// ---- chunks ----------------------------------------------------------------------------------------

int QkDzLzRangeCodec::SelectChunk(int chunk) {
  // The codec reads as ended with no chunk until every step below has succeeded.
  error_ = 0;
  chunk_ = -1;
  phase_ = 2;
  const qvoFile file = store_->PartFile(chunk);
  if (!file) return QK_DZ_CANNOT_READ;
  // Flags bit 1 marks a stream that this decoder refuses.
  if (flags_ & 2) return QK_DZ_BAD_FORMAT;
  QkDzFreqModel* models = chunkModels_.models;
  const int distanceCount = contexts_ * distanceModels_;
  int result = QkDzInitModel(&models[0], nullptr, 16, kLimit);
  for (int i = 0; i < distanceCount && result == QK_DZ_OK; ++i)
    result = QkDzInitModel(&models[1 + i], nullptr, 32 + 4 * uint32_t(i % distanceModels_), kLimit);
  if (dictionaryCount_) {
    const int phraseModels = lengthModels_ + offsetModels_;
    for (int i = 0; i < phraseModels && result == QK_DZ_OK; ++i)
      result = QkDzInitModel(&models[1 + distanceCount + i], nullptr, 32, kLimit);
    if (result == QK_DZ_OK) result = QkDzInitModel(SignModel(), nullptr, 16, kLimit);
    if (result == QK_DZ_OK) result = QkDzInitModel(SlotModel(), nullptr, 16, kLimit);
  }
  if (result != QK_DZ_OK) return result;
  out_ = 0;
  hasPrevious_ = false;
  previousEnd_ = 0;
  std::memset(slots_, 0, sizeof slots_);
  main_.bytesPastEnd = 0;
  // The main stream starts at the chunk's data offset in its part file.
  result = StartDecoder(main_, file, store_->Chunk(chunk).dataOffset);
  if (result != QK_DZ_OK) return result;
  chunk_ = chunk;
  phase_ = 0;
  return QK_DZ_OK;
}

// Returns the window with the bytes decoded this call, usually blockSize_ but up to 258 more when
// a match runs past it, and a length of 0 once the chunk has ended.
int QkDzLzRangeCodec::ReadNext(const uint8_t** block, int32_t* length) {
  *block = window_;
  *length = 0;
  if (error_) return error_;
  if (phase_ == 2) return QK_DZ_OK;
  // A phrase cut off by the last full block is finished before the main stream goes on.
  int result = phase_ == 1 ? ContinuePhrase() : QK_DZ_OK;
  if (result == QK_DZ_OK) result = DecodeBlock();
  if (result != QK_DZ_OK) return Fail(result);
  *length = out_;
  // The block just returned stays in the window as the previous block, so matches in the next
  // block can reach back into its tail.
  previousEnd_ = out_;
  hasPrevious_ = true;
  out_ = 0;
  return QK_DZ_OK;
}

int QkDzLzRangeCodec::DecodeBlock() {
  QkDzFreqModel* models = chunkModels_.models;
  while (out_ < blockSize_ && phase_ == 0) {
    const int symbol = Decode(models[0], main_);
    if (symbol < 0) return QK_DZ_BAD_FORMAT;
    if (symbol < 256) {
      window_[out_++] = uint8_t(symbol);
    } else if (symbol < kEndSymbol) {
      // Symbol 256 gives a length 2 match and 512 one of 258; the length also picks the distance
      // context.
      const int result = Match(main_, models, recent_, symbol - 254, symbol - 254);
      if (result != QK_DZ_OK) return result;
    } else if (symbol == kEndSymbol) {
      // The end symbol leaves the partial block to be returned; the next ReadNext gives length 0.
      phase_ = 2;
    } else {
      const int result = StartPhrase(symbol - kPhraseSymbol);
      if (result != QK_DZ_OK) return result;
    }
  }
  return QK_DZ_OK;
}

// ---- phrases ----------------------------------------------------------------------------------------

int QkDzLzRangeCodec::StartPhrase(int firstDigit) {
  // A phrase carries its length, one of eight slots, a sign and an offset magnitude, in that order
  // in the main stream.
  QkDzFreqModel* models = chunkModels_.models;
  QkDzFreqModel* lengthModels = models + 1 + contexts_ * distanceModels_;
  uint32_t length = 0, magnitude = 0;
  int result = DecodeNumber(lengthModels, lengthModels_, lengthBits_, main_, firstDigit, &length);
  if (result != QK_DZ_OK) return result;
  const int slot = Decode(*SlotModel(), main_);
  const int sign = slot < 0 ? -1 : Decode(*SignModel(), main_);
  if (sign < 0) return QK_DZ_BAD_FORMAT;
  result = DecodeNumber(lengthModels + lengthModels_, offsetModels_, offsetBits_, main_, -1, &magnitude);
  if (result != QK_DZ_OK) return result;
  // Sign 0 gives offset +magnitude, sign 1 gives -(magnitude + 1): magnitude 0 gives 0 or -1.
  const int64_t offset = sign ? -int64_t(magnitude) - 1 : int64_t(magnitude);
  phraseSlot_ = slot;
  phraseLeft_ = int64_t(length) + kPhraseMinimum;
  // The start is relative to the slot's saved position: slot 1,000 with offset 5 gives dictionary
  // position 1,002.
  result = SelectDictionary(slots_[slot] + offset - 3);
  if (result != QK_DZ_OK) return result;
  phrase_.bytesPastEnd = 0;
  // Each phrase restarts the phrase decoder at the byte SelectDictionary chose.
  result = StartDecoder(phrase_, phrase_.file, phrase_.position);
  if (result != QK_DZ_OK) return result;
  phase_ = 1;
  return ContinuePhrase();
}

// Maps a position in the joined phrase bytes of all dictionaries to its chunk and file position,
// loads that dictionary's presets if no snapshot holds them, and resets the working models to
// them.
int QkDzLzRangeCodec::SelectDictionary(int64_t position) {
  if (dictionaryCount_ == 0 || position < 0 || position >= dictionaryStart_[dictionaryCount_])
    return QK_DZ_BAD_FORMAT;
  int ordinal = 0;
  while (position >= dictionaryStart_[ordinal + 1]) ++ordinal;
  if (ordinal != dictionaryOrdinal_) {
    dictionaryOrdinal_ = ordinal;
    // A new dictionary makes every working model stale, so RestoreWorkingSet copies all of them.
    for (int i = 0; i < 1 + contexts_ * distanceModels_; ++i) working_.models[i].changed = true;
  }
  if (presetSize_ == 0) return QK_DZ_BAD_FORMAT;
  const int chunk = dictionaryChunks_[ordinal];
  int entry = -1;
  for (int i = 0; i < 3 && entry < 0; ++i)
    if (snapshots_[i].chunk == chunk) entry = i;
  if (entry < 0) {
    // An empty snapshot slot is allocated and used first; once all three are filled, replaceNext_
    // evicts them in turn.
    for (int i = 0; i < 3; ++i) {
      if (snapshots_[i].models) continue;
      if (!AllocSet(snapshots_[i])) return QK_DZ_NO_MEMORY;
      replaceNext_ = i;
      break;
    }
    entry = replaceNext_;
    const int result = LoadPresets(snapshots_[entry], chunk);
    if (result != QK_DZ_OK) {
      // A failed load leaves the slot allocated but marked as holding no dictionary.
      snapshots_[entry].chunk = -1;
      return result;
    }
    snapshots_[entry].chunk = chunk;
    replaceNext_ = (replaceNext_ + 1) % 3;
  }
  phraseSnapshot_ = entry;
  phrase_.file = store_->PartFile(chunk);
  if (!phrase_.file) return QK_DZ_CANNOT_READ;
  // Skips the preset counts at the front of the chunk to reach the phrase byte.
  phrase_.position = int64_t(store_->Chunk(chunk).dataOffset) + presetSize_ + (position - dictionaryStart_[ordinal]);
  return RestoreWorkingSet(snapshots_[entry]);
}

// Preset bytes are kMainSymbols main counts, then 2^distanceBits_ counts for each distance model
// in order, loaded with the same increments SelectChunk uses.
int QkDzLzRangeCodec::LoadPresets(ModelSet& set, int chunk) {
  const qvoFile file = store_->PartFile(chunk);
  if (!file) return QK_DZ_CANNOT_READ;
  auto* presets = static_cast<uint8_t*>(QkCrtMalloc(size_t(presetSize_)));
  if (!presets) {
    QkCrtErrorReport("out of memory!!");
    return QK_DZ_NO_MEMORY;
  }
  const uint32_t offset = store_->Chunk(chunk).dataOffset;
  int result = QK_DZ_OK;
  if (offset > uint32_t(INT32_MAX) || qkapi::qvoFileSeek(file, int32_t(offset), 0) != 0 ||
      qkapi::qvoFileRead(presets, 1, presetSize_, file) != presetSize_) {
    result = QK_DZ_CANNOT_READ;
  }
  // Presets may add up to more than the limit: the first decode halves
  // them. A decode whose range is then smaller than the total is refused
  // as an invalid stream (it would divide by zero).
  if (result == QK_DZ_OK) result = QkDzLoadModel(&set.models[0], presets, 16, kLimit);
  const uint8_t* counts = presets + kMainSymbols;
  const uint32_t symbols = 1u << distanceBits_;
  for (int i = 0; i < contexts_ * distanceModels_ && result == QK_DZ_OK; ++i, counts += symbols)
    result = QkDzLoadModel(&set.models[1 + i], counts, 32 + 4 * uint32_t(i % distanceModels_), kLimit);
  QkCrtFree(presets);
  return result;
}

// Only models a decode has touched since the last restore are copied back, with their tree, total,
// increment and limit.
int QkDzLzRangeCodec::RestoreWorkingSet(const ModelSet& from) {
  for (int i = 0; i < 1 + contexts_ * distanceModels_; ++i) {
    QkDzFreqModel& model = working_.models[i];
    if (!model.changed) continue;
    const QkDzFreqModel& source = from.models[i];
    std::memcpy(model.tree, source.tree, sizeof(uint32_t) * (2 * size_t(model.symbols) - 1));
    model.total = source.total;
    model.increment = source.increment;
    model.limit = source.limit;
    model.changed = false;
  }
  return QK_DZ_OK;
}

int QkDzLzRangeCodec::ContinuePhrase() {
  QkDzFreqModel* models = working_.models;
  while (phraseLeft_ > 0 && out_ < blockSize_) {
    const int symbol = Decode(models[0], phrase_);
    if (symbol < 0) return QK_DZ_BAD_FORMAT;
    if (symbol < 256) {
      window_[out_++] = uint8_t(symbol);
      --phraseLeft_;
    } else if (symbol < kEndSymbol) {
      // A match inside a phrase uses its length for the context but copies no more than the phrase
      // has left.
      const int count = int(std::min<int64_t>(symbol - 254, phraseLeft_));
      const int result = Match(phrase_, models, phraseRecent_, symbol - 254, count);
      if (result != QK_DZ_OK) return result;
      phraseLeft_ -= count;
    } else {
      // The segment ends: the encoder wrote the top k bytes of the middle
      // of the range; step back over the look-ahead it did not write.
      const uint64_t low = phrase_.low;
      // The number of bytes the encoder flushed is the smallest k for which the middle of the
      // range differs from both ends in its top k bytes.
      const uint64_t mid = low + phrase_.range / 2;
      const uint64_t high = low + phrase_.range - 1;
      int written = 0;
      for (int k = 1; k <= 4 && !written; ++k) {
        const int shift = 32 - 8 * k;
        if (mid >> shift != low >> shift && mid >> shift != high >> shift) written = k;
      }
      if (!written) return QK_DZ_BAD_FORMAT;
      // The decoder has already read four bytes of this segment's tail, of which only the flushed
      // ones belong to it, so the next segment starts written - 4 bytes from the read position.
      const int result = StartDecoder(phrase_, phrase_.file, phrase_.position + written - 4);
      if (result != QK_DZ_OK) return result;
      // Every segment starts again from the dictionary's preset counts.
      RestoreWorkingSet(snapshots_[phraseSnapshot_]);
    }
  }
  if (phraseLeft_ == 0) {
    phase_ = 0;
    const QkDzChunk& dictionary = store_->Chunk(dictionaryChunks_[dictionaryOrdinal_]);
    // The slot keeps the phrase decoder's read position in joined-dictionary terms, and the next
    // phrase in this slot counts its offset from it.
    slots_[phraseSlot_] =
        phrase_.position - int64_t(dictionary.dataOffset) - presetSize_ + dictionaryStart_[dictionaryOrdinal_];
  }
  return QK_DZ_OK;
}
