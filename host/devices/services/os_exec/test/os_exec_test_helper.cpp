// A program for the OS exec tests. It writes its process id and each of
// its arguments, one a line, to the file named by QVO_EXEC_HELPER_OUT,
// then sleeps for "--sleep-ms N" and ends with "--exit N" when asked.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  const char* out = std::getenv("QVO_EXEC_HELPER_OUT");
  if (out) {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << getpid() << '\n';
    for (int i = 0; i < argc; ++i) file << argv[i] << '\n';
  }
  int status = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--sleep-ms") == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[i + 1])));
    if (std::strcmp(argv[i], "--exit") == 0) status = std::atoi(argv[i + 1]);
  }
  return status;
}
