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

FileIdentity MemoryPlatform::IdentityOf(const std::string& name) const {
  FileIdentity identity;
  identity.volume = 1;
  const auto index = fileIndex.find(name);
  identity.index = index == fileIndex.end() ? 0 : index->second;
  const auto file = files.find(name);
  identity.size = file == files.end() ? 0 : file->second.size();
  const auto time = modified.find(name);
  identity.modifiedSeconds = time == modified.end() ? 0 : time->second;
  identity.changedSeconds = identity.modifiedSeconds;
  return identity;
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
      file->second, fails == readFailsAfter.end() ? static_cast<std::size_t>(-1) : fails->second, 7,
      IdentityOf(name));
}

FileState MemoryPlatform::StateOf(const FileRead& file) {
  if (Contains(folders, file.name)) return FileState::Changed;
  const auto found = files.find(file.name);
  if (found == files.end()) return FileState::Gone;
  if (!SameIdentity(IdentityOf(file.name), file.identity)) return FileState::Changed;
  Step("reread " + file.name);
  ContentHash again;
  again.Add(
      found->second.data(),
      std::min<std::size_t>(found->second.size(), static_cast<std::size_t>(file.content.Bytes())));
  return again.Bytes() == file.content.Bytes() && again.Value() == file.content.Value()
             ? FileState::Unchanged
             : FileState::Changed;
}

FileState MemoryPlatform::Compare(const FileRead& file) {
  Step("compare " + file.name);
  return StateOf(file);
}

std::unique_ptr<OutputFile> MemoryPlatform::CreateNew(const std::string& name,
                                                      const std::string& like) {
  if (files.count(name)) return nullptr;
  Step("create " + name);
  files[name];
  createdLike[name] = like;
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

void MemoryPlatform::RemoveAll(const std::vector<FileRead>& read) {
  for (const FileRead& file : read) {
    Step("compare " + file.name);
    const auto fails = checkFails.find(file.name);
    if (fails != checkFails.end()) RaiseFileFailure(fails->second, file.name);
    if (StateOf(file) == FileState::Changed) throw FileChanged{file.name};
  }
  for (const FileRead& file : read) {
    Step("check " + file.name);
    if (files.count(file.name) && Contains(undeletable, file.name)) {
      RaiseFileFailure(5, file.name);
    }
  }
  for (const FileRead& file : read) {
    if (Contains(failsWhenRemoved, file.name)) RaiseFileFailure(5, file.name);
    Step("remove " + file.name);
    if (files.erase(file.name)) removed.push_back(file.name);  // one gone already counts as removed
  }
}

}  // namespace jahrtab::testing
