// A small launcher of a program that reports the program's peak memory. A fork of a large process
// (such as a test binary that has run many tests) counts that process's resident pages as the
// child's until the child's exec, so the peak of a program started so is at least the parent's;
// started by this launcher, whose own pages are few, the peak is the program's.
//
//   peak_launcher REPORT PROGRAM [ARGUMENT ...]
//
// Runs PROGRAM (searched on PATH) with the arguments, the environment, folder and open files as
// given, waits for it, writes its peak memory (maximum resident set size) in KiB to the file
// REPORT and ends as the program ended: with its exit code, or by its signal. A SIGALRM that ends
// the launcher's time (the tests' timeout) is handed on to the program.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

pid_t child = -1;

void HandOn(int signal) {
  if (child > 0) ::kill(child, signal);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peak_launcher REPORT PROGRAM [ARGUMENT ...]\n");
    return 2;
  }
  struct sigaction handOn {};
  handOn.sa_handler = HandOn;
  ::sigaction(SIGALRM, &handOn, nullptr);
  child = ::fork();
  if (child < 0) return 125;
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 125;
  }
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr || std::fprintf(report, "%ld\n", usage.ru_maxrss) < 0 ||
      std::fclose(report) != 0) {
    return 125;
  }
  if (WIFSIGNALED(status)) {
    ::signal(WTERMSIG(status), SIG_DFL);
    ::raise(WTERMSIG(status));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
