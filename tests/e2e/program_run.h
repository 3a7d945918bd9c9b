// Running the real program in a scratch folder, and looking at the files it leaves.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace jahrtab::e2e {

struct RunResult {
  int exitCode;          // 128 + the signal's number when a signal ended the program
  std::string out, err;  // what the program wrote to standard output and standard error
  long maxRssKiB = 0;    // the program's peak memory (resident set), with RunOptions::peakMemory
};

// A fresh empty folder below the system's temporary folder, removed again at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the entries of the folder, sorted.
  std::vector<std::string> List() const;
  // Name -> bytes of every file in the folder.
  std::map<std::string, std::string> Snapshot() const;
  // Copies the .TXT files of `folder` into this one (writable).
  void CopyFrom(const std::string& folder) const;

 private:
  std::string path_;
};

// The names of the entries of the folder `path`, sorted; the bytes of the file `path`.
std::vector<std::string> ListFolder(const std::string& path);
std::string ReadFile(const std::string& path);

// Runs the program with `arguments` in `folder`, with the environment of the test plus `env`
// (entries "NAME=value"; LC_ALL is set to C unless given).
RunResult RunProgram(const std::string& folder, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& env = {});

// How a run is started beyond its folder and arguments.
struct RunOptions {
  std::vector<std::string> env;
  // A program and its arguments put in front of the converter (strace ...), found on PATH.
  std::vector<std::string> wrapper;
  // Called in the child just before the program starts (resource limits, closed streams).
  std::function<void()> inChild;
  // The run is ended by SIGALRM after this many seconds (a run that blocks).
  unsigned timeoutSeconds = 120;
  // Runs the program as this user and group id (no supplementary groups); needs root. Exit code
  // 125 when the switch fails.
  std::optional<uid_t> user;
  // Starts the program through the small launcher that reports its peak memory
  // (tests/e2e/peak_launcher.cpp) into RunResult::maxRssKiB: a fork of the test binary would count
  // the test binary's pages too.
  bool peakMemory = false;
};

// A run in the background: started by the constructor, waited for by Wait.
class ProgramRun {
 public:
  ProgramRun(const std::string& folder, const std::vector<std::string>& arguments,
             const RunOptions& options);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  // The process started (the wrapper, when there is one).
  pid_t Pid() const { return pid_; }
  RunResult Wait();

 private:
  pid_t pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  std::string outPath_, errPath_;
  std::string peakPath_;  // the launcher's report, with RunOptions::peakMemory
  bool waited_ = false;
};

RunResult RunProgramWith(const std::string& folder, const std::vector<std::string>& arguments,
                         const RunOptions& options);

// The year file of the bundled year (examples/2026), as a run with `keep` writes it in a folder
// of its own; made once.
const std::string& BundledYearFile();

// The names of the thirteen exports of `year`, sorted (as a folder lists them).
std::vector<std::string> SortedExportNames(const std::string& year);

// The second line of the runtime error box on standard error ("" when the first line is not
// "Anwendungsfehler: Exception <failureClass> im Modul jahrtab bei <address>.").
std::string RuntimeBoxMessage(const RunResult& run, const std::string& failureClass);

// Runs a shell command; returns its exit status.
int Shell(const std::string& command);

// The end box on the terminal after a run of `yearText` whose exports hold the whole year: the
// end message and the line of the year file written and the exports deleted or kept.
std::string DoneLines(const std::string& yearText, bool kept);

// The missing-exports box on the terminal: its first line, `missing` ("Es fehlen: ..." or
// "Keiner der 13 ..."), the folder looked in and the further lines `more` (each ended by a line
// feed).
std::string MissingExportsBox(const std::string& missing, const std::string& folder,
                              const std::string& more = "");

// "_2026.TXT liegt schon da (geschrieben am 04.01.2027 um 21:52).": the line of the
// missing-exports box for the year file `path` that is there, with its modification time.
std::string YearFileThereLine(const std::string& path);

// Line `line` of `text`, counted from 0 (without its line feed); empty past the last.
std::string LineOf(const std::string& text, std::size_t line);

}  // namespace jahrtab::e2e
