#include "tests/unit/memory_platform.h"

#include <algorithm>
#include <cstring>

namespace jahrtab::testing {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(MemoryPlatform& platform, std::string name)
      : platform_(platform), name_(std::move(name)) {}
  void Write(const char* data, std::size_t size) override {
    std::string& bytes = platform_.files[name_];
    if (bytes.size() + size > platform_.writeLimit) RaiseFileFailure(platform_.writeError);
    bytes.append(data, size);
  }
  void Sync() override { platform_.Step("sync " + name_); }
  void Close() override { platform_.Step("close " + name_); }

 private:
  MemoryPlatform& platform_;
  std::string name_;
};

}  // namespace

std::size_t MemoryInput::Read(char* buffer, std::size_t capacity) {
  if (position_ >= failsAfter_) RaiseFileFailure(30);
  const std::size_t n =
      std::min({capacity, bytes_.size() - position_, failsAfter_ - position_, piece_});
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

void MemoryPlatform::Step(const std::string& step) {
  if (onStep) onStep(step);
  steps.push_back(step);
}

std::vector<std::string> MemoryPlatform::StepsStartingWith(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& step : steps) {
    if (step.compare(0, prefix.size(), prefix) == 0) found.push_back(step);
  }
  return found;
}

std::vector<std::string> MemoryPlatform::FolderEntries() {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

std::unique_ptr<InputFile> MemoryPlatform::OpenForReading(const std::string& name) {
  const auto file = files.find(name);
  if (file == files.end()) RaiseFileFailure(2);
  const auto fails = readFailsAfter.find(name);
  return std::make_unique<MemoryInput>(
      file->second, fails == readFailsAfter.end() ? static_cast<std::size_t>(-1) : fails->second);
}

std::unique_ptr<OutputFile> MemoryPlatform::CreateNew(const std::string& name) {
  if (files.count(name)) return nullptr;
  Step("create " + name);
  files[name];
  return std::make_unique<MemoryOutput>(*this, name);
}

void MemoryPlatform::CheckWritable(const std::string& name) {
  if (files.count(name) && Contains(readOnly, name)) RaiseFileFailure(5);
}

void MemoryPlatform::RemoveFile(const std::string& name) {
  if (Contains(undeletable, name)) RaiseFileFailure(5);
  Step("remove " + name);
  if (files.erase(name)) removed.push_back(name);
}

void MemoryPlatform::RenameOver(const std::string& from, const std::string& to) {
  Step("rename " + from + " -> " + to + " (write-through)");
  const auto file = files.find(from);
  if (file == files.end()) RaiseFileFailure(2);
  std::string bytes = std::move(file->second);
  files.erase(file);
  files[to] = std::move(bytes);
}

void MemoryPlatform::RemoveAll(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    Step("check " + name);
    if (files.count(name) && Contains(undeletable, name)) RaiseFileFailure(5, name);
  }
  for (const std::string& name : names) {
    if (Contains(failsWhenRemoved, name)) RaiseFileFailure(5, name);
    Step("remove " + name);
    if (files.erase(name)) removed.push_back(name);  // one gone already counts as removed
  }
}

}  // namespace jahrtab::testing
