#include "module/framework/files/resolved_path_cache.h"

#include <functional>
#include <map>
#include <new>
#include <utility>

#include "module/engine/qkcrt/qkcrt.h"

namespace scene2d::resolved_paths {
namespace {

using Map = std::map<ccText, ccText, std::less<>, ccAllocator<std::pair<const ccText, ccText>>>;

// Built in place on first use, never by a static constructor, and torn down
// by the run-time layer's exit while the host's heaps still serve it.
alignas(Map) unsigned char g_storage[sizeof(Map)];
Map* g_cache = nullptr;

void destroy() {
  if (!g_cache) return;
  g_cache->~Map();
  g_cache = nullptr;
}

Map& cache() {
  if (!g_cache) {
    g_cache = new (g_storage) Map;
    qkcrt::atexit(destroy);
  }
  return *g_cache;
}

}  // namespace

const ccText* find(std::string_view name) {
  if (!g_cache) return nullptr;
  auto it = g_cache->find(name);
  return it == g_cache->end() ? nullptr : &it->second;
}

void insert(std::string_view name, std::string_view path) {
  Map& map = cache();
  if (map.find(name) == map.end()) map.emplace(ccText(name), ccText(path));
}

void clear() {
  if (g_cache) g_cache->clear();
}

}  // namespace scene2d::resolved_paths
