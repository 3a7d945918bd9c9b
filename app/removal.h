// The files a run read: compared with what stands under their names, and removed all or none.
//
// Given: the exports as they were read (their names, identities and the hashes of their bytes).
// Returns: once each stands unchanged under its name (CheckUnchanged, before the year file replaces
// the old one), or once all are removed (RemoveAllOrNone, after it).
// Fails: with ExportsMissing, FileChanged or FileFailure naming the export concerned; then none is
// removed (but where a mark is only a check, POSIX, a removal can fail after others).
//
// The one place of these rules. The platform offers the steps (a file held open, its identity, its
// bytes read again, a mark, the close that removes it: HeldFile in platform/platform.h); what
// follows from them is decided here, the same on every system.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace jahrtab {

// Thrown when a file that was read is found changed before anything that relies on its content is
// done: another file, other content or no regular file any more under its name.
struct FileChanged {
  std::string file;
};

// What stands under the name of a file that was read, compared with the file as it was read.
enum class FileState { Unchanged, Changed, Gone };

// The rule of a comparison. Given what stands under the name of `file` (`held`, opened by
// Platform::OpenToCompare or OpenForRemoval; nullptr: nothing) and `file` as it was read.
// Returns Gone for nothing, Changed for no regular file or another identity (another file, or the
// same one written since), else reads its first file.content.Bytes() bytes again (always: the
// same identity does not prove the same content, as after a rewrite that put the time back, or
// on FAT, which keeps no change time) and returns Unchanged only when they are as many as were
// read and have the hash taken while reading. Fails with the FileFailure of a failed read.
FileState Compared(HeldFile* held, const FileRead& file);

// The check before the rename of the year file. Given the exports as they were read, in order.
// Returns when each stands unchanged under its name (Compared, each opened, compared and closed
// before the next). Fails with ExportsMissing when one is gone (another run of the year finished
// first), with FileChanged naming the first one that changed, and with the FileFailure of a
// failed open, query, read or close, which names that file.
void CheckUnchanged(Platform& platform, const std::vector<FileRead>& files);

// Removes all of `files` (the exports as they were read, in the order of their deletion), or
// none. In this order, each step for every file before the next step begins: each opened for its
// removal (on Windows from then on no other program can write into it); each compared through
// that handle (Compared); the folder checked (Platform::CheckRemovalFolder); each marked for its
// removal, and when one cannot be, the marks set before are taken back before any file is
// closed; then each closed, which removes it. A file gone already counts as removed.
// Fails with FileChanged naming the first one that changed, or with FileFailure naming the file
// concerned (the first of `files` for the check of the folder), and then nothing is removed,
// with one exception the system sets: where a mark is only a check (POSIX), a removal can still
// fail after it, and the files after that one stay.
void RemoveAllOrNone(Platform& platform, const std::vector<FileRead>& files);

}  // namespace jahrtab
