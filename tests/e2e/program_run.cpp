/*
 * Runs the program under test as a child process in a scratch folder and gathers its exit code,
 * output and, on request, peak memory. A run is prepared fully before the fork: output files,
 * environment and argument list. The child then only redirects its streams, applies the options
 * and executes. Wait reaps the child before it reads and removes the output files, so what it
 * returns is complete. The remaining functions build or pick apart the texts that tests compare
 * with that output.
 */
#include "tests/e2e/program_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "vocabulary/exports.h"

extern char** environ;

namespace jahrtab::e2e {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A folder that cannot be opened gives the same empty list as an empty one. Names are sorted
// because readdir promises no order, so tests can compare the list directly.
std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the X's in place, so it needs the string's
  // writable buffer.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/jahrtab-e2e-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // Files made immutable by a test are released first.
  Shell("chattr -R -i '" + path_ + "' 2>/dev/null; chmod -R u+rwx '" + path_ +
        "' 2>/dev/null; rm -rf '" + path_ + "'");
}

void ScratchFolder::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string ScratchFolder::Read(const std::string& name) const {
  return ReadFile(*this / name);
}

// lstat looks at the entry itself, so a link whose target is gone still exists.
bool ScratchFolder::Exists(const std::string& name) const {
  struct stat status;
  return ::lstat((*this / name).c_str(), &status) == 0;
}

std::vector<std::string> ScratchFolder::List() const {
  return ListFolder(path_);
}

// Opens every entry for reading, so the folder must hold no FIFO: opening one waits for a writer.
std::map<std::string, std::string> ScratchFolder::Snapshot() const {
  std::map<std::string, std::string> files;
  for (const std::string& name : List()) files[name] = Read(name);
  return files;
}

void ScratchFolder::CopyFrom(const std::string& folder) const {
  // cp passes on the mode of the source files, so copies of read-only samples are made writable
  // for tests that change them.
  if (Shell("cp '" + folder + "'/*.TXT '" + path_ + "'/ && chmod u+w '" + path_ + "'/*") != 0) {
    throw std::runtime_error("cannot copy " + folder);
  }
}

// Output goes to files rather than pipes, so a child that writes a lot never blocks on a reader
// while the parent waits for it.
ProgramRun::ProgramRun(const std::string& folder, const std::vector<std::string>& arguments,
                       const RunOptions& options) {
  char outPath[] = "/tmp/jahrtab-out-XXXXXX";
  char errPath[] = "/tmp/jahrtab-err-XXXXXX";
  outFd_ = ::mkstemp(outPath);
  errFd_ = ::mkstemp(errPath);
  outPath_ = outPath;
  errPath_ = errPath;

  std::vector<std::string> environment;
  bool localeGiven = false;
  for (const std::string& entry : options.env) localeGiven |= entry.rfind("LC_ALL=", 0) == 0;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The caller's locale is dropped so that results do not depend on the machine. LC_ALL outranks
    // LANG and the other LC_ variables, so options.env changes the locale only through LC_ALL.
    if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0) continue;
    environment.push_back(entry);
  }
  if (!localeGiven) environment.push_back("LC_ALL=C");
  environment.insert(environment.end(), options.env.begin(), options.env.end());

  std::vector<std::string> words;
  if (options.peakMemory) {
    char peakPath[] = "/tmp/jahrtab-peak-XXXXXX";
    const int peakFd = ::mkstemp(peakPath);
    // Only the name is needed here: the launcher opens the report itself by its path.
    if (peakFd >= 0) ::close(peakFd);
    peakPath_ = peakPath;
    words = {JAHRTAB_PEAK_LAUNCHER, peakPath_};
  }
  // The launcher comes first, as it takes the report path and then the command to run. With
  // peakMemory, no wrapper and the argument 2026, the words are launcher, report, program, 2026.
  words.insert(words.end(), options.wrapper.begin(), options.wrapper.end());
  words.push_back(JAHRTAB_PROGRAM);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into words, which must not change from here until the exec.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(outFd_, 1);
    ::dup2(errFd_, 2);
    // The user is switched last: after setuid the process may no longer have the right to change
    // its groups.
    if (options.user && (::setgroups(0, nullptr) != 0 || ::setgid(*options.user) != 0 ||
                         ::setuid(*options.user) != 0)) {
      ::_exit(125);
    }
    // Entered as the switched user, who therefore needs access to the folder. The codes 125, 126
    // and 127 tell a failed user switch, folder change and exec apart.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    // Runs after the redirection, so it can replace streams 1 and 2 again, and before the exec,
    // which keeps resource limits set here.
    if (options.inChild) options.inChild();
    ::alarm(options.timeoutSeconds);  // kept across exec
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

// A run nobody waited for is still reaped and its files removed, which blocks until the child
// ends.
ProgramRun::~ProgramRun() {
  if (!waited_) Wait();
}

RunResult ProgramRun::Wait() {
  int status = 0;
  struct rusage usage {};
  ::wait4(pid_, &status, 0, &usage);
  waited_ = true;
  ::close(outFd_);
  ::close(errFd_);
  // A death by signal is reported as a shell does, 128 plus the number: SIGALRM (14) from the
  // timeout gives 142.
  RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                   ReadFile(outPath_), ReadFile(errPath_)};
  ::unlink(outPath_.c_str());
  ::unlink(errPath_.c_str());
  if (!peakPath_.empty()) {
    // An empty report reads as 0, which is why a test checks for a value above 0 first.
    result.maxRssKiB = std::atol(ReadFile(peakPath_).c_str());
    ::unlink(peakPath_.c_str());
  }
  return result;
}

RunResult RunProgramWith(const std::string& folder, const std::vector<std::string>& arguments,
                         const RunOptions& options) {
  return ProgramRun(folder, arguments, options).Wait();
}

RunResult RunProgram(const std::string& folder, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& env) {
  RunOptions options;
  options.env = env;
  return RunProgramWith(folder, arguments, options);
}

// Converted once, on first use, and shared by later callers. If the conversion throws, the static
// stays uninitialised and the next call tries again.
const std::string& BundledYearFile() {
  static const std::string bytes = [] {
    ScratchFolder folder;
    folder.CopyFrom(JAHRTAB_SAMPLE_DIR);
    const RunResult run = RunProgram(folder.Path(), {"2026", "keep"});
    if (run.exitCode != 0)
      throw std::runtime_error("the bundled year does not convert: " + run.err);
    return folder.Read("_2026.TXT");
  }();
  return bytes;
}

std::vector<std::string> SortedExportNames(const std::string& year) {
  std::vector<std::string> names = InputFileNames(year);
  std::sort(names.begin(), names.end());
  return names;
}

// Gives the second line of the box only if the first names this failure class and ends in a full
// stop; otherwise an empty string, which matches no expected message.
std::string RuntimeBoxMessage(const RunResult& run, const std::string& failureClass) {
  std::istringstream lines(run.err);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  const std::string head = "Anwendungsfehler: Exception " + failureClass + " im Modul jahrtab bei ";
  if (first.compare(0, head.size(), head) != 0 || first.back() != '.') return "";
  return second;
}

// Returns -1 if the shell could not be started or died by a signal.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DoneLines(const std::string& yearText, bool kept) {
  return "Info: Konvertierung abgeschlossen\n_" + yearText + ".TXT geschrieben, die 13 Exporte " +
         (kept ? "behalten." : "gelöscht.") + "\n";
}

std::string MissingExportsBox(const std::string& missing, const std::string& folder,
                              const std::string& more) {
  return "FEHLER: Nicht alle Dateien gefunden. Evtl. Warteschleife verlängern, siehe abruf.txt\n" +
         missing + "\nOrdner: " + folder + "\n" + more;
}

std::string YearFileThereLine(const std::string& path) {
  struct stat status {};
  struct tm local {};
  if (::stat(path.c_str(), &status) != 0 || ::localtime_r(&status.st_mtime, &local) == nullptr) {
    return "(no year file " + path + ")";
  }
  // tm_mon counts from 0 and tm_year from 1900, hence the additions below.
  char line[128];
  std::snprintf(line, sizeof line, " liegt schon da (geschrieben am %02d.%02d.%04d um %02d:%02d).",
                local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min);
  return path.substr(path.rfind('/') + 1) + line;
}

std::string LineOf(const std::string& text, std::size_t line) {
  std::size_t from = 0;
  for (std::size_t k = 0; k < line && from != std::string::npos; ++k) {
    from = text.find('\n', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos) return {};
  return text.substr(from, text.find('\n', from) - from);
}

}  // namespace jahrtab::e2e
