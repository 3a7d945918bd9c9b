#include "tests/unit/memory_platform.h"

#include <algorithm>
#include <cstring>

namespace jahrtab::testing {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class MemoryInput : public InputFile {
 public:
  explicit MemoryInput(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    // Small pieces, so that line ends that straddle two reads are exercised.
    const std::size_t n = std::min({capacity, bytes_.size() - position_, std::size_t{7}});
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  void Close() override {}

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(MemoryPlatform& platform, std::string& bytes) : platform_(platform), bytes_(bytes) {}
  void Write(const char* data, std::size_t size) override {
    if (bytes_.size() + size > platform_.writeLimit) RaiseFileFailure(platform_.writeError);
    bytes_.append(data, size);
  }
  void Close() override {}

 private:
  MemoryPlatform& platform_;
  std::string& bytes_;
};

}  // namespace

std::unique_ptr<InputFile> MemoryPlatform::OpenForReading(const std::string& name) {
  const auto file = files.find(name);
  if (file == files.end()) RaiseFileFailure(2);
  return std::make_unique<MemoryInput>(file->second);
}

std::unique_ptr<OutputFile> MemoryPlatform::CreateForWriting(const std::string& name) {
  if (Contains(readOnly, name)) RaiseFileFailure(5);
  std::string& bytes = files[name];
  bytes.clear();
  return std::make_unique<MemoryOutput>(*this, bytes);
}

void MemoryPlatform::CheckWritable(const std::string& name) {
  if (files.count(name) && Contains(readOnly, name)) RaiseFileFailure(5);
}

void MemoryPlatform::RemoveFile(const std::string& name) {
  if (Contains(undeletable, name)) RaiseFileFailure(5);
  if (files.erase(name) == 0) RaiseFileFailure(2);
  removed.push_back(name);
}

void MemoryPlatform::RenameOver(const std::string& from, const std::string& to) {
  const auto file = files.find(from);
  if (file == files.end()) RaiseFileFailure(2);
  std::string bytes = std::move(file->second);
  files.erase(file);
  files[to] = std::move(bytes);
}

}  // namespace jahrtab::testing
