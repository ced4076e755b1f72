// A stand-in shader precompiler for the whole-program checks:
//   shader_copy_tool -o <output> <input>
// copies the input file to the output file, as a real tool would write the
// driver's binary of a shader source. Exit status 0 on success, 1 when a
// file cannot be read or written, 2 for other arguments.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* input = nullptr;
  const char* output = nullptr;
  int inputs = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      output = argv[++i];
    } else {
      input = argv[i];
      ++inputs;
    }
  }
  if (inputs != 1 || !output) {
    std::fprintf(stderr, "usage: shader_copy_tool -o <output> <input>\n");
    return 2;
  }
  std::FILE* in = std::fopen(input, "rb");
  if (!in) return 1;
  std::FILE* out = std::fopen(output, "wb");
  if (!out) {
    std::fclose(in);
    return 1;
  }
  char buffer[4096];
  bool ok = true;
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) ok = ok && std::fwrite(buffer, 1, n, out) == n;
  ok = !std::ferror(in) && ok;
  std::fclose(in);
  return std::fclose(out) == 0 && ok ? 0 : 1;
}
