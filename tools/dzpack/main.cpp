// dzpack: packs a folder into a dz archive.
//
//   dzpack [options] ARCHIVE.dz FOLDER
//
//   -m METHOD       how chunks are coded: stored, zero (all-zero chunks; others
//                   are stored), zlib, gzip, lzma (stand-alone header), lz (the
//                   LZ range codec; the default)
//   --mixed         cycle through stored, zlib, lz, lzma, gzip, zero file by file
//   --parts N       spread the files over the archive and N part files named
//                   ARCHIVE.dz1 ... ARCHIVE.dzN, which lie beside it
//   --chunk BYTES   split files into chunks of at most BYTES (default: one chunk
//                   per file)
//   --lz-window B   window bits of the LZ codec, 8-24 (default 16)
//
// Files are stored under their paths relative to FOLDER, in sorted order;
// names keep their letter case. Folders without files are not stored.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/dzpack/dz_writer.h"

namespace fs = std::filesystem;

namespace {

int usage(const char* why) {
  std::cerr << "dzpack: " << why << "\nusage: dzpack [-m METHOD] [--mixed] [--parts N] [--chunk BYTES] "
            << "[--lz-window B] ARCHIVE.dz FOLDER\n";
  return 2;
}

bool methodOf(const std::string& name, dzpack::Method* method) {
  static const std::pair<const char*, dzpack::Method> kNames[] = {
      {"stored", dzpack::Method::kStored}, {"zero", dzpack::Method::kZero}, {"zlib", dzpack::Method::kZlib},
      {"gzip", dzpack::Method::kGzip},     {"lzma", dzpack::Method::kLzma}, {"lz", dzpack::Method::kLz},
  };
  for (const auto& [text, value] : kNames) {
    if (name == text) {
      *method = value;
      return true;
    }
  }
  return false;
}

bool number(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  *out = std::strtol(text, &end, 10);
  return end != text && !*end && *out >= low && *out <= high;
}

}  // namespace

int main(int argc, char** argv) {
  dzpack::Method method = dzpack::Method::kLz;
  bool mixed = false;
  long partFiles = 0;
  dzpack::Options options;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    long value = 0;
    if (arg == "-m" && i + 1 < argc) {
      if (!methodOf(argv[++i], &method)) return usage("unknown method");
    } else if (arg == "--mixed") {
      mixed = true;
    } else if (arg == "--parts" && i + 1 < argc) {
      if (!number(argv[++i], 0, 1000, &partFiles)) return usage("bad part count");
    } else if (arg == "--chunk" && i + 1 < argc) {
      if (!number(argv[++i], 0, 0x7FFFFFFF, &value)) return usage("bad chunk size");
      options.chunkSize = uint32_t(value);
    } else if (arg == "--lz-window" && i + 1 < argc) {
      if (!number(argv[++i], 8, 24, &value)) return usage("bad window bits");
      options.lz.windowBits = uint8_t(value);
    } else if (!arg.empty() && arg[0] == '-') {
      return usage(("unknown option " + arg).c_str());
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) return usage("an archive and a folder are needed");
  const fs::path archive = positional[0];
  const fs::path folder = positional[1];
  if (!fs::is_directory(folder)) return usage("not a folder");

  for (long p = 1; p <= partFiles; ++p)
    options.partNames.push_back(archive.filename().string() + std::to_string(p));

  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    if (item.is_regular_file()) files.push_back(item.path());
  std::sort(files.begin(), files.end());

  static const dzpack::Method kCycle[] = {dzpack::Method::kStored, dzpack::Method::kZlib, dzpack::Method::kLz,
                                          dzpack::Method::kLzma,   dzpack::Method::kGzip, dzpack::Method::kZero};
  std::vector<dzpack::Entry> entries;
  for (size_t i = 0; i < files.size(); ++i) {
    dzpack::Entry entry;
    entry.path = fs::relative(files[i], folder).generic_string();
    std::ifstream in(files[i], std::ios::binary);
    entry.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::cerr << "dzpack: cannot read " << files[i] << "\n";
      return 1;
    }
    entry.method = mixed ? kCycle[i % std::size(kCycle)] : method;
    entry.part = partFiles ? int(i % size_t(partFiles + 1)) : 0;
    entries.push_back(std::move(entry));
  }

  std::map<int, std::vector<uint8_t>> parts;
  std::string error;
  if (!dzpack::BuildArchive(entries, options, &parts, &error)) {
    std::cerr << "dzpack: " << error << "\n";
    return 1;
  }
  for (const auto& [index, bytes] : parts) {
    const fs::path target = index == 0 ? archive : archive.parent_path() / options.partNames[size_t(index - 1)];
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
      std::cerr << "dzpack: cannot write " << target << "\n";
      return 1;
    }
  }
  std::cout << "dzpack: " << entries.size() << " files, " << parts.size() << " file(s) written\n";
  return 0;
}
