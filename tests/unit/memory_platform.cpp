/*
 * Keeps files as byte strings in a map, on which outputs, held files and the platform's own calls
 * work by name, so that a change made through one shows to the next that looks. Calls whose order
 * matters to a test go through Step, which runs the test's hook and then records the step.
 * Failures come from the names, codes and limits a test has set. A file is removed either at once
 * by RemoveFile or by OpenForRemoval, Mark and Close, where it goes only if the mark still stands.
 */
#include "tests/unit/memory_platform.h"

#include <algorithm>
#include <cstring>

namespace jahrtab::testing {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Bytes reach the platform's map with each Write; Sync and Close only record their step. The
// platform is held by reference and must outlive the output.
class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(MemoryPlatform& platform, std::string name)
      : platform_(platform), name_(std::move(name)) {}
  void Write(const char* data, std::size_t size) override {
    std::string& bytes = platform_.files[name_];
    // The limit holds for each file by itself, and a write that would pass it adds nothing: with a
    // limit of 10 and 8 bytes written, 2 more fit, while 3 raise the failure and leave 8.
    if (bytes.size() + size > platform_.writeLimit) RaiseFileFailure(platform_.writeError);
    bytes.append(data, size);
  }
  void Sync() override { platform_.Step("sync " + name_); }
  void Close() override { platform_.Step("close " + name_); }

 private:
  MemoryPlatform& platform_;
  std::string name_;
};

// What stands under a name of the platform, held open: a file with the identity it had at the
// open, or a folder (no file). Its content is read again as it stands when Reread is called.
class MemoryHeld : public HeldFile {
 public:
  MemoryHeld(MemoryPlatform& platform, std::string name, bool forRemoval, bool isFile)
      : platform_(platform),
        name_(std::move(name)),
        forRemoval_(forRemoval),
        isFile_(isFile),
        identity_(platform.IdentityOf(name_)) {}
  bool IsFile() const override { return isFile_; }
  FileIdentity Identity() const override { return identity_; }
  // In small pieces, through a small buffer, so that the hash's blocks straddle the reads.
  ContentHash Reread(std::uint64_t bytes) override {
    // The step comes before the lookup, so content changed by the hook is what gets hashed. A file
    // that is gone reads as empty.
    platform_.Step("reread " + name_);
    const auto file = platform_.files.find(name_);
    const std::string content = file == platform_.files.end() ? std::string() : file->second;
    std::size_t at = 0;
    char buffer[13];
    return RereadHash(bytes, buffer, sizeof buffer, [&](char* into, std::size_t wanted) {
      const std::size_t n = std::min(wanted, content.size() - at);
      std::memcpy(into, content.data() + at, n);
      at += n;
      return n;
    });
  }
  // A handle from OpenToCompare cannot be marked. The step is recorded even when marking fails.
  void Mark() override {
    platform_.Step("mark " + name_);
    if (!forRemoval_ || Contains(platform_.undeletable, name_)) RaiseFileFailure(5);
    marked_ = true;
  }
  void Unmark() override {
    platform_.Step("unmark " + name_);
    marked_ = false;
  }
  // Without a mark this does nothing and records no step. The mark is cleared before anything can
  // fail, so a second Close neither raises again nor removes the file.
  void Close() override {
    if (!marked_) return;
    marked_ = false;
    if (Contains(platform_.failsWhenRemoved, name_)) RaiseFileFailure(5);
    platform_.Step("remove " + name_);
    // Gone meanwhile counts as removed, as on every system.
    if (platform_.files.erase(name_)) platform_.removed.push_back(name_);
  }

 private:
  MemoryPlatform& platform_;
  std::string name_;
  bool forRemoval_, isFile_, marked_ = false;
  // Must stay behind name_: members are initialised in this order, and the identity is looked up
  // by name_ because the constructor's parameter has been moved from by then.
  FileIdentity identity_;
};

}  // namespace

// Null when neither a folder nor a file has the name; a folder wins if both do.
std::unique_ptr<HeldFile> MemoryPlatform::Held(const std::string& name, bool forRemoval) {
  const bool folder = Contains(folders, name);
  if (!folder && files.count(name) == 0) return nullptr;
  return std::make_unique<MemoryHeld>(*this, name, forRemoval, !folder);
}

// Reads are cut short at failsAfter_, and the next one raises: with a limit of 10 and pieces of 7
// they give 7 bytes, 3 bytes, then the failure. At the end of the bytes the result is 0, unless
// the limit lies exactly there.
std::size_t MemoryInput::Read(char* buffer, std::size_t capacity) {
  if (position_ >= failsAfter_) RaiseFileFailure(30);
  const std::size_t n =
      std::min({capacity, bytes_.size() - position_, failsAfter_ - position_, piece_});
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

// The hook runs first, so it does not find the current step in steps yet; if it throws, the step
// is not recorded.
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

// Worked out anew from the maps at each call, with 0 for what has no entry. A rewrite of the same
// length changes the identity only if the test also changes modified or fileIndex.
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
  // Without an entry the limit is the largest size_t, which no file reaches.
  return std::make_unique<MemoryInput>(
      file->second, fails == readFailsAfter.end() ? static_cast<std::size_t>(-1) : fails->second, 7,
      IdentityOf(name));
}

std::unique_ptr<HeldFile> MemoryPlatform::OpenToCompare(const std::string& name) {
  Step("compare " + name);
  return Held(name, false);
}

std::unique_ptr<HeldFile> MemoryPlatform::OpenForRemoval(const std::string& name) {
  Step("open " + name);
  const auto fails = checkFails.find(name);
  // Raised before the name is looked up, so it also strikes a name that has no file.
  if (fails != checkFails.end()) RaiseFileFailure(fails->second);
  return Held(name, true);
}

void MemoryPlatform::CheckRemovalFolder() {
  Step("check folder");
  if (removalFolderFails != 0) RaiseFileFailure(removalFolderFails);
}

// A name already taken gives null and no step. Otherwise the file exists, empty, before the first
// write.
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

// Unlike Mark, a refusal here leaves no step. A missing file does leave one, but is not listed in
// removed.
void MemoryPlatform::RemoveFile(const std::string& name) {
  if (Contains(undeletable, name)) RaiseFileFailure(5);
  Step("remove " + name);
  if (files.erase(name)) removed.push_back(name);
}

void MemoryPlatform::RenameOver(const std::string& from, const std::string& to) {
  Step("rename " + from + " -> " + to + " (write-through)");
  const auto file = files.find(from);
  if (file == files.end()) RaiseFileFailure(2);
  // The bytes are moved out before the erase, which ends the iterator's validity. Only they change
  // names: entries in modified, fileIndex and createdLike stay where they were.
  std::string bytes = std::move(file->second);
  files.erase(file);
  files[to] = std::move(bytes);
}

}  // namespace jahrtab::testing
