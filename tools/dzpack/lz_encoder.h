// Encoder of the dz LZ range codec without dictionary phrases: a greedy
// LZ77 parse coded with the codec's adaptive models and carry-less range
// coder, mirroring the decoder step for step.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/dzpack/dz_writer.h"

namespace dzpack {

namespace detail {
constexpr uint32_t kTop = 1u << 24;
constexpr uint32_t kLimit = 0x10000;
constexpr int kEndSymbol = 513;

class RangeEncoder {
 public:
  explicit RangeEncoder(std::vector<uint8_t>* out) : out_(out) {}

  void Encode(uint32_t cumulative, uint32_t frequency, uint32_t total) {
    const uint32_t r = range_ / total;
    low_ += cumulative * r;
    range_ = frequency * r;
    for (;;) {
      if ((low_ ^ (low_ + range_)) >= kTop) {
        if (range_ > 0xFFFF) break;
        range_ = (0u - low_) & 0xFFFF;
      }
      out_->push_back(uint8_t(low_ >> 24));
      range_ <<= 8;
      low_ <<= 8;
    }
  }

  void Flush() {
    for (int i = 0; i < 4; ++i) {
      out_->push_back(uint8_t(low_ >> 24));
      low_ <<= 8;
    }
  }

 private:
  std::vector<uint8_t>* out_;
  uint32_t low_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
};

// The decoder's frequency model: counts in a heap-ordered tree whose
// internal nodes hold the total of their left subtree.
class Model {
 public:
  Model(uint32_t symbols, uint32_t increment) : symbols_(symbols), increment_(increment), tree_(2 * symbols - 1) {
    uint32_t top = 1;
    while (top * 2 <= 2 * symbols - 1) top *= 2;
    firstLeaf_ = top - 1;
    for (uint32_t s = 0; s < symbols; ++s) tree_[Leaf(s)] = 1;
    Recompute();
  }

  void Encode(RangeEncoder& encoder, uint32_t symbol) {
    std::array<std::pair<uint32_t, bool>, 40> path;
    int depth = 0;
    for (uint32_t node = Leaf(symbol); node > 0;) {
      const uint32_t parent = (node - 1) / 2;
      path[size_t(depth++)] = {parent, node == 2 * parent + 1};
      node = parent;
    }
    uint32_t cumulative = 0;
    for (int i = 0; i < depth; ++i)
      if (!path[size_t(i)].second) cumulative += tree_[path[size_t(i)].first];
    encoder.Encode(cumulative, tree_[Leaf(symbol)], total_);
    for (int i = 0; i < depth; ++i)
      if (path[size_t(i)].second) tree_[path[size_t(i)].first] += increment_;
    tree_[Leaf(symbol)] += increment_;
    total_ += increment_;
    if (total_ > kLimit) {
      for (uint32_t s = 0; s < symbols_; ++s) tree_[Leaf(s)] -= tree_[Leaf(s)] / 2;
      Recompute();
    }
  }

 private:
  uint32_t Leaf(uint32_t symbol) const {
    const uint32_t at = firstLeaf_ + symbol;
    return at <= 2 * symbols_ - 2 ? at : at - symbols_;
  }

  uint32_t SubtreeTotal(uint32_t node) const {
    const uint32_t internal = symbols_ - 1;
    uint32_t sum = 0;
    for (;; node = 2 * node + 2) {
      sum += tree_[node];
      if (node >= internal) return sum;
    }
  }

  void Recompute() {
    for (uint32_t i = symbols_ - 1; i-- > 0;) tree_[i] = SubtreeTotal(2 * i + 1);
    total_ = SubtreeTotal(0);
  }

  uint32_t symbols_, increment_, firstLeaf_ = 0, total_ = 0;
  std::vector<uint32_t> tree_;
};

}  // namespace detail

// Writes one chunk's stream symbol by symbol.
class LzChunkWriter {
 public:
  LzChunkWriter(const LzParams& params, std::vector<uint8_t>* out) : params_(params), encoder_(out), main_(514, 16) {
    for (int c = 0; c < params.contexts; ++c)
      for (int j = 0; j < params.distanceModels; ++j) distance_.emplace_back(1u << params.distanceBits, 32 + 4 * j);
  }

  void Literal(uint8_t byte) { main_.Encode(encoder_, byte); }
  // Any main symbol and any distance value, valid or not (tests make
  // hostile streams with these).
  void Symbol(uint32_t symbol) { main_.Encode(encoder_, symbol); }
  // One digit of a distance number, with the model the decoder uses for digit `index`.
  void DistanceDigit(int length, int index, uint32_t digit) {
    const int context = std::min(length - 2, params_.contexts - 1);
    const int model = context * params_.distanceModels + std::min(index, params_.distanceModels - 1);
    distance_[size_t(model)].Encode(encoder_, digit);
  }
  void Distance(int length, uint32_t v) {
    const int context = std::min(length - 2, params_.contexts - 1);
    detail::Model* family = &distance_[size_t(context * params_.distanceModels)];
    const uint32_t digitBits = params_.distanceBits - 1u;
    const uint32_t more = 1u << digitBits;
    for (int i = 0;; ++i) {
      uint32_t digit = v & (more - 1);
      v >>= digitBits;
      if (v) digit |= more;
      family[std::min(i, params_.distanceModels - 1)].Encode(encoder_, digit);
      if (!v) break;
    }
  }

  // v 0-3 names an entry of the recent list; only entries this chunk set
  // are used, because the decoder's list carries over from other chunks.
  void Match(int length, uint32_t distance) {
    main_.Encode(encoder_, uint32_t(length + 254));
    uint32_t v = distance + 3;
    for (uint32_t i = 0; i < 4; ++i)
      if (known_[i] && recent_[i] == distance) v = i;
    if (v < 4) {
      std::swap(recent_[0], recent_[v]);
      std::swap(known_[0], known_[v]);
    } else {
      for (int i = 3; i > 0; --i) {
        recent_[i] = recent_[i - 1];
        known_[i] = known_[i - 1];
      }
      recent_[0] = distance;
      known_[0] = true;
    }
    Distance(length, v);
  }

  bool Recent(uint32_t distance) const {
    for (int i = 0; i < 4; ++i)
      if (known_[i] && recent_[i] == distance) return true;
    return false;
  }
  const uint32_t* RecentList() const { return recent_; }
  const bool* KnownList() const { return known_; }

  void Finish() {
    main_.Encode(encoder_, detail::kEndSymbol);
    encoder_.Flush();
  }

 private:
  LzParams params_;
  detail::RangeEncoder encoder_;
  detail::Model main_;
  std::vector<detail::Model> distance_;
  uint32_t recent_[4] = {};
  bool known_[4] = {};
};

// One chunk's stream, ended by the end symbol and a four-byte flush. Its
// distances never reach past the window (2^windowBits bytes), so a decoder
// with any larger block decodes it as well.
std::vector<uint8_t> LzEncode(const uint8_t* data, size_t size, const LzParams& params);

}  // namespace dzpack
