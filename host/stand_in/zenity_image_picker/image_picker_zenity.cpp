// The open-file dialog on the Linux desktop: zenity's file selection,
// started without a shell. Where zenity is missing the dialog counts as
// cancelled.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "host/devices/services/image_picker/image_picker.h"

// Passed to posix_spawnp, so zenity runs with this process's environment.
extern char** environ;

namespace {

// The cap is checked before each append and reading goes on past it, so the pipe is still drained;
// the kept text can exceed 64 KiB by less than one 4096-byte chunk.
constexpr size_t kMaxOutput = 64 * 1024;

// "*.jpg;*.jpeg" as zenity's filter: "description | *.jpg *.jpeg".
std::string zenityFilter(const qvoImagePickerFilter& filter) {
  std::string patterns = filter.patterns;
  for (char& c : patterns)
    if (c == ';') c = ' ';
  return std::string(filter.description) + " | " + patterns;
}

// Returns true only when zenity exits normally with status 0; a cancelled dialog exits non-zero
// and counts as no choice.
bool runZenity(const std::vector<std::string>& argv, std::string* output) {
  int pipeEnds[2];
  // O_CLOEXEC keeps both pipe ends out of the child; dup2 then gives the child the write end only
  // as its standard output.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, words[0], &actions, nullptr, words.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed before reading, or read would never see
  // end-of-file after zenity exits.
  close(pipeEnds[1]);
  if (started != 0) {
    close(pipeEnds[0]);
    return false;
  }
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (output->size() < kMaxOutput) output->append(chunk, size_t(got));
  }
  close(pipeEnds[0]);
  int status = 0;
  // Retried on EINTR so that the child is always reaped and its exit status read.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// "/a/b.png" gives "/a", "/b.png" gives "/", and "b.png" gives ".".
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool qvoImagePickerDialog_platform(int32_t kind, bool multiple, std::vector<std::string>* items) {
  std::vector<std::string> argv = {"zenity", "--file-selection", "--separator=\n"};
  if (multiple) argv.push_back("--multiple");
  for (const qvoImagePickerFilter& filter : qvoImagePickerFilters(kind))
    argv.push_back("--file-filter=" + zenityFilter(filter));
  std::string output;
  if (!runZenity(argv, &output)) return false;
  std::vector<std::string> paths;
  size_t start = 0;
  // Empty segments are skipped, so a trailing newline or a blank line adds no path.
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    if (end > start) paths.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  // No paths at all counts as a cancel, even when zenity exited with 0.
  if (paths.empty()) return false;
  if (paths.size() == 1) {
    items->push_back(paths[0]);
    return true;
  }
  // A multiple selection is one folder and the names picked in it.
  const std::string folder = folderOf(paths[0]);
  items->push_back(folder);
  // Paths in any folder other than the first path's folder are dropped. Each kept name loses its
  // folder and the slash after it, so "/pics/a.png" becomes "a.png"; under "/" only the leading
  // slash is removed.
  for (const std::string& path : paths)
    if (folderOf(path) == folder) items->push_back(path.substr(folder == "/" ? 1 : folder.size() + 1));
  return true;
}
