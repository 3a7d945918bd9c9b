#include "tests/e2e/program_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace jahrtab::e2e {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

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

bool ScratchFolder::Exists(const std::string& name) const {
  struct stat status;
  return ::lstat((*this / name).c_str(), &status) == 0;
}

std::vector<std::string> ScratchFolder::List() const {
  return ListFolder(path_);
}

std::map<std::string, std::string> ScratchFolder::Snapshot() const {
  std::map<std::string, std::string> files;
  for (const std::string& name : List()) files[name] = Read(name);
  return files;
}

void ScratchFolder::CopyFrom(const std::string& folder) const {
  if (Shell("cp '" + folder + "'/*.TXT '" + path_ + "'/ && chmod u+w '" + path_ + "'/*") != 0) {
    throw std::runtime_error("cannot copy " + folder);
  }
}

RunResult RunProgram(const std::string& folder, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& env) {
  char outPath[] = "/tmp/jahrtab-out-XXXXXX";
  char errPath[] = "/tmp/jahrtab-err-XXXXXX";
  const int outFd = ::mkstemp(outPath);
  const int errFd = ::mkstemp(errPath);

  std::vector<std::string> environment;
  bool localeGiven = false;
  for (const std::string& entry : env) localeGiven |= entry.rfind("LC_ALL=", 0) == 0;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0) continue;
    environment.push_back(entry);
  }
  if (!localeGiven) environment.push_back("LC_ALL=C");
  environment.insert(environment.end(), env.begin(), env.end());

  std::vector<char*> argv{const_cast<char*>(JAHRTAB_PROGRAM)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execve(JAHRTAB_PROGRAM, argv.data(), envp.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(outFd);
  ::close(errFd);
  RunResult result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                   ReadFile(outPath), ReadFile(errPath)};
  ::unlink(outPath);
  ::unlink(errPath);
  return result;
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace jahrtab::e2e
