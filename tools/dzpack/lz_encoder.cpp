/*
 * Produces one LZ chunk stream from a greedy parse. At each position it tries the four recent
 * distances, then walks a hash chain of earlier positions that start with the same three bytes,
 * and emits either a match or one literal through LzChunkWriter. head holds the latest position
 * for each hash and previous links each position to the earlier one. Every consumed position is
 * inserted so that later searches can reach it.
 */
#include "tools/dzpack/lz_encoder.h"

#include <algorithm>
#include <array>

namespace dzpack {
namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kChainDepth = 64;
constexpr int kHashBits = 16;

uint32_t hashAt(const uint8_t* p) { return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - kHashBits); }

// Both positions are compared forward, so a match may overlap the current position (distance 1
// repeats one byte). The length is capped by kMaxMatch and by the bytes left.
int matchLength(const uint8_t* data, size_t size, size_t at, size_t from) {
  const size_t limit = std::min<size_t>(kMaxMatch, size - at);
  size_t n = 0;
  while (n < limit && data[from + n] == data[at + n]) ++n;
  return int(n);
}

}  // namespace

std::vector<uint8_t> LzEncode(const uint8_t* data, size_t size, const LzParams& params) {
  std::vector<uint8_t> out;
  LzChunkWriter chunk(params, &out);
  const size_t window = size_t(1) << params.windowBits;
  std::vector<int64_t> head(size_t(1) << kHashBits, -1);
  std::vector<int64_t> previous(size, -1);
  auto insert = [&](size_t at) {
    if (at + 3 > size) return;
    const uint32_t h = hashAt(data + at);
    previous[at] = head[h];
    head[h] = int64_t(at);
  };

  for (size_t at = 0; at < size;) {
    int bestLength = 0;
    uint32_t bestDistance = 0;
    // Distances are limited to the bytes already seen and to the window: at position 100 with a
    // 2^16 window, only distances up to 100 are tried.
    const size_t reach = std::min(at, window);
    // The recent distances first: they cost the least.
    for (int i = 0; i < 4; ++i) {
      if (!chunk.KnownList()[i]) continue;
      const uint32_t d = chunk.RecentList()[i];
      if (d == 0 || d > reach) continue;
      const int n = matchLength(data, size, at, at - d);
      if (n > bestLength) {
        bestLength = n;
        bestDistance = d;
      }
    }
    if (at + 3 <= size) {
      int64_t candidate = head[hashAt(data + at)];
      for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth, candidate = previous[size_t(candidate)]) {
        const size_t d = at - size_t(candidate);
        if (d > reach) break;
        const int n = matchLength(data, size, at, size_t(candidate));
        // A chain candidate replaces the best only when it is at least two bytes longer, so a
        // recent distance or a nearer position wins near-ties.
        if (n > bestLength + 1) {
          bestLength = n;
          bestDistance = uint32_t(d);
        }
      }
    }
    const bool recent = bestLength >= 2 && chunk.Recent(bestDistance);
    // A fresh distance needs kMinMatch bytes, but a two-byte match is taken when its distance is
    // still in the recent list.
    if (bestLength >= kMinMatch || (recent && bestLength >= 2)) {
      chunk.Match(bestLength, bestDistance);
      for (int i = 0; i < bestLength; ++i) insert(at + size_t(i));
      at += size_t(bestLength);
    } else {
      chunk.Literal(data[at]);
      insert(at);
      ++at;
    }
  }
  chunk.Finish();
  return out;
}

}  // namespace dzpack
