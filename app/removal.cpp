#include "app/removal.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "vocabulary/failures.h"

namespace jahrtab {

FileState Compared(HeldFile* held, const FileRead& file) {
  if (held == nullptr) return FileState::Gone;
  if (!held->IsFile() || !SameIdentity(held->Identity(), file.identity)) return FileState::Changed;
  const ContentHash again = held->Reread(file.content.Bytes());
  return again.Bytes() == file.content.Bytes() && again.Value() == file.content.Value()
             ? FileState::Unchanged
             : FileState::Changed;
}

void CheckUnchanged(Platform& platform, const std::vector<FileRead>& files) {
  for (const FileRead& file : files) {
    FileState state;
    try {
      const std::unique_ptr<HeldFile> held = platform.OpenToCompare(file.name);
      state = Compared(held.get(), file);
      if (held != nullptr) held->Close();
    } catch (FileFailure& failure) {
      GivePlace(failure.place, Place{file.name});
      throw;
    }
    if (state == FileState::Gone) throw ExportsMissing{};
    if (state == FileState::Changed) throw FileChanged{file.name};
  }
}

namespace {

// A file of a removal: the file as it was read, and what stands under its name, held open.
struct Held {
  const FileRead* file;
  std::unique_ptr<HeldFile> open;
};

// Marks every file held for its removal; when one cannot be marked, takes back the marks set
// before and fails as it did. `concerned` follows the file being marked.
void MarkAll(std::vector<Held>& held, const FileRead*& concerned) {
  std::size_t marked = 0;
  try {
    for (; marked < held.size(); ++marked) {
      concerned = held[marked].file;
      held[marked].open->Mark();
    }
  } catch (...) {
    for (std::size_t k = 0; k < marked; ++k) held[k].open->Unmark();
    throw;
  }
}

}  // namespace

void RemoveAllOrNone(Platform& platform, const std::vector<FileRead>& files) {
  if (files.empty()) return;
  std::vector<Held> held;
  held.reserve(files.size());
  // The file a failure concerns: the one opened, compared, marked or closed; the first one while
  // the folder is checked (none of them can be removed then).
  const FileRead* concerned = &files.front();
  try {
    for (const FileRead& file : files) {
      concerned = &file;
      std::unique_ptr<HeldFile> open = platform.OpenForRemoval(file.name);
      if (open != nullptr) held.push_back({&file, std::move(open)});  // else gone: removed
    }
    for (const Held& each : held) {
      concerned = each.file;
      if (Compared(each.open.get(), *each.file) != FileState::Unchanged) {
        throw FileChanged{each.file->name};
      }
    }
    concerned = &files.front();
    platform.CheckRemovalFolder();
    MarkAll(held, concerned);
    for (const Held& each : held) {
      concerned = each.file;
      each.open->Close();
    }
  } catch (FileFailure& failure) {
    GivePlace(failure.place, Place{concerned->name});
    throw;
  }
}

}  // namespace jahrtab
