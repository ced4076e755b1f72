/*
 * Picks a test entry's cases by the file that defines them. TakeSources pulls the --qvo_sources
 * list out of argv. Select keeps each case whose file IsSource matches one of those sources, joins
 * their full names into a colon-separated filter, and records a chosen name that an unchosen case
 * also carries.
 */
#include "tests/support/source_filter.h"

#include <algorithm>
#include <unordered_set>

namespace qvo::test {

bool IsSource(std::string_view file, std::string_view source) {
  if (source.empty() || !file.ends_with(source)) {
    return false;
  }
  // Either the whole string matches, or the character just before the suffix must be '/':
  // "/t/xhost/a.cpp" ends with "host/a.cpp", but 'x' precedes it, so it fails.
  return file.size() == source.size() || file[file.size() - source.size() - 1] == '/';
}

std::vector<std::string> TakeSources(int& argc, char** argv) {
  static constexpr std::string_view kFlag = "--qvo_sources=";
  std::vector<std::string> sources;
  // argv[0] stays put; every other argument except the flag is moved down to index kept,
  // compacting argv in place.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!argument.starts_with(kFlag)) {
      argv[kept++] = argv[i];
      continue;
    }
    argument.remove_prefix(kFlag.size());
    while (!argument.empty()) {
      size_t comma = argument.find(',');
      std::string_view source = argument.substr(0, comma);
      if (!source.empty()) {
        sources.emplace_back(source);
      }
      // Without a comma, the piece was the last one: the rest is dropped and the loop ends. Empty
      // pieces, as in "a,,b", are skipped above.
      argument.remove_prefix(comma == std::string_view::npos ? argument.size() : comma + 1);
    }
  }
  argc = kept;
  // The write stays inside the old array, since kept never exceeds the old argc.
  argv[argc] = nullptr;
  return sources;
}

Selection Select(const std::vector<CaseName>& cases, const std::vector<std::string>& sources) {
  auto chosen = [&sources](const CaseName& test) {
    return std::any_of(sources.begin(), sources.end(),
                       [&test](const std::string& source) { return IsSource(test.file, source); });
  };
  auto fullName = [](const CaseName& test) { return std::string(test.suite) + "." + std::string(test.name); };
  Selection selection;
  std::unordered_set<std::string> names;
  for (const CaseName& test : cases) {
    if (chosen(test)) {
      std::string name = fullName(test);
      if (!selection.filter.empty()) {
        selection.filter += ':';
      }
      selection.filter += name;
      names.insert(std::move(name));
    }
  }
  // A second pass is needed because the unchosen case sharing a name may come before the chosen
  // one in `cases`.
  for (const CaseName& test : cases) {
    if (!chosen(test) && names.contains(fullName(test))) {
      selection.clash = fullName(test);
      break;
    }
  }
  return selection;
}

}  // namespace qvo::test
