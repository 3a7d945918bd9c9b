// Running the real program in a scratch folder, and looking at the files it leaves.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace jahrtab::e2e {

struct RunResult {
  int exitCode;
  std::string out, err;  // what the program wrote to standard output and standard error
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

// Runs a shell command; returns its exit status.
int Shell(const std::string& command);

}  // namespace jahrtab::e2e
