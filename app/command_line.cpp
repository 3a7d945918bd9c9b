#include "app/command_line.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/version.h"
#include "vocabulary/digits.h"
#include "vocabulary/exports.h"
#include "vocabulary/failures.h"
#include "vocabulary/text_codec.h"
#include "vocabulary/texts.h"

namespace jahrtab {

namespace {

// With exactly this many arguments (the year and any second one) the exports are kept.
constexpr std::size_t kArgumentsThatKeep = 2;
// The first of two arguments, in any letter case, that keeps the exports of an export dropped
// as the second: a shortcut "JAHRTAB.EXE keep" takes drops.
constexpr std::string_view kKeepWord = "keep";
// Control characters (below the blank) have no place in a file name.
constexpr unsigned char kFirstPrintable = static_cast<unsigned char>(kBlank);

// The year text becomes part of file names that the run deletes: it must not lead elsewhere.
bool IsSafeYearText(const std::string& yearText) {
  for (const char c : yearText) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < kFirstPrintable) {
      return false;
    }
  }
  return true;
}

// A year text as the run takes it: safe, and on Windows wholly in the code page that the exports
// and the year file are named in.
bool IsYearText(Platform& platform, const std::string& yearText) {
  return IsSafeYearText(yearText) && platform.FitsCodePage(yearText);
}

// The year text of an export's file name (one of the thirteen codes, a year text and ".TXT"), as
// it stands in the name; where the system's names match in any letter case, so do the code and
// the ending. Nothing for any other name.
std::optional<std::string> ExportYearText(std::string_view name, bool anyCase) {
  for (const std::string_view code : kExportCodes) {
    if (name.size() <= code.size() + kExportEnding.size() ||
        !SameText(name.substr(0, code.size()), code, anyCase) ||
        !SameText(name.substr(name.size() - kExportEnding.size()), kExportEnding, anyCase)) {
      continue;
    }
    return std::string(name.substr(code.size(), name.size() - code.size() - kExportEnding.size()));
  }
  return std::nullopt;
}

// A year text as the name of an export in a folder gives it (one dropped, or found there): digits
// alone, so that a copy ("_SO2026 (1).TXT", "_SO2026 - Kopie.TXT") is no export.
bool IsDroppedYearText(std::string_view yearText) {
  return !yearText.empty() &&
         std::all_of(yearText.begin(), yearText.end(), [](char c) { return IsDigit(c); });
}

// The year whose exports are in the working folder: the one year whose thirteen exports are all
// there, or, where no year has all thirteen, the one year of which any is (its box then names
// those missing).
std::string YearOfFolder(Platform& platform) {
  const std::vector<std::string> years = YearsInFolder(platform);
  if (years.empty()) throw NoExportInFolder{};
  std::vector<std::string> complete;
  for (const std::string& year : years) {
    if (CheckInputFiles(platform, year)) complete.push_back(year);
  }
  if (complete.size() == 1) return complete.front();
  if (complete.empty() && years.size() == 1) return years.front();
  throw SeveralYears{complete.empty() ? years : complete};
}

// What an argument names, as a file manager passes what is dropped onto the program: an existing
// export ("C:\Astro\2026\_SO2026.TXT"; a bare name too), a folder or another existing file (only
// a path, with a separator or a drive, names these: "2026" stays a year where a folder of that
// name exists), or none of them (a year text, "keep"). For an export the folder part as written
// (with its last separator; empty for a bare name) and the year text cut from its name; for a
// folder its path; for another file its name; and the argument itself.
struct Drop {
  enum class Kind { None, Export, Folder, OtherFile };
  Kind kind = Kind::None;
  std::string folder;
  std::string yearText;
  std::string name;
  std::string argument;
};

Drop AsDrop(Platform& platform, const std::string& argument) {
  if (SameText(argument, kKeepWord, true)) return {};
  const std::size_t nameStart = platform.FileNameStart(argument);
  const std::string name = argument.substr(nameStart);
  std::optional<std::string> yearText = ExportYearText(name, platform.NamesIgnoreCase());
  if (yearText && IsDroppedYearText(*yearText) && platform.FileExists(argument)) {
    return {Drop::Kind::Export, argument.substr(0, nameStart), std::move(*yearText), name,
            argument};
  }
  if (!platform.IsPath(argument)) return {};
  if (platform.IsFolder(argument)) return {Drop::Kind::Folder, argument, {}, {}, argument};
  if (platform.FileExists(argument)) return {Drop::Kind::OtherFile, {}, {}, name, argument};
  return {};
}

bool IsDrop(const Drop& drop) {
  return drop.kind != Drop::Kind::None;
}

// Makes `folder` the working folder; a failure names the folder as it was written and the file
// dropped from it (`name`; none for a folder dropped).
void EnterFolder(Platform& platform, const std::string& folder, const std::string& name) {
  try {
    platform.ChangeFolder(folder);
  } catch (FileFailure& failure) {
    GivePlace(failure.place, Place{name});
    throw FolderNotEntered{failure, folder};
  }
}

// The year text given in place of a drop, checked.
Request YearGiven(Platform& platform, const std::vector<std::string>& arguments) {
  const std::string& yearText = arguments.front();
  if (!IsYearText(platform, yearText)) {
    throw Stop{texts::kBadYearText + yearText, sizeof texts::kBadYearText - 1};
  }
  return {yearText, arguments.size() == kArgumentsThatKeep};
}

// What was dropped, as one run: exports of one year from one folder (one or several) convert
// that year there, a folder the year of its exports; anything else stops the run.
std::string DroppedYear(Platform& platform, const std::vector<Drop>& drops) {
  for (const Drop& drop : drops) {
    if (drop.kind == Drop::Kind::OtherFile) {
      const std::string text = texts::kNoExport + drop.name;
      throw Stop{
          text + "\n" + texts::kDropAdvice, sizeof texts::kNoExport - 1, {}, drop.name.size()};
    }
  }
  const bool anyCase = platform.NamesIgnoreCase();
  const Drop& first = drops.front();
  for (const Drop& drop : drops) {
    if (drops.size() > 1 &&
        (drop.kind != Drop::Kind::Export || first.kind != Drop::Kind::Export ||
         !SameText(drop.folder, first.folder, anyCase) || drop.yearText != first.yearText)) {
      throw Stop{texts::kDropOneYear};
    }
  }
  if (first.kind == Drop::Kind::Folder) {
    EnterFolder(platform, first.folder, {});
    return YearOfFolder(platform);
  }
  // The run goes on as one started in the export's folder with its year.
  if (!first.folder.empty()) EnterFolder(platform, first.folder, first.name);
  return first.yearText;
}

// The answers to --version and to --help (-h, /?); nullptr for any other argument.
const char* AskedText(const std::string& argument) {
  static const std::string version = std::string(texts::kProgramName) + " " + kVersion;
  if (argument == "--version") return version.c_str();
  if (argument == "--help" || argument == "-h" || argument == "/?") return texts::kHelp;
  return nullptr;
}

// An argument that begins with '-' is an option: a year text never does.
bool IsOption(const std::string& argument) {
  return !argument.empty() && argument.front() == '-';
}

}  // namespace

bool SameText(std::string_view a, std::string_view b, bool anyCase) {
  if (!anyCase) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

bool CheckInputFiles(Platform& platform, const std::string& yearText) {
  bool all = true;
  for (const std::string& name : InputFileNames(yearText)) {
    if (!platform.FileExists(name)) all = false;
  }
  return all;
}

std::vector<std::string> YearsInFolder(Platform& platform) {
  const bool anyCase = platform.NamesIgnoreCase();
  std::vector<std::string> years;
  for (const std::string& entry : platform.FolderEntries()) {
    std::optional<std::string> year = ExportYearText(entry, anyCase);
    if (year && IsDroppedYearText(*year) && platform.FileExists(entry)) {
      years.push_back(std::move(*year));
    }
  }
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

Request TakeRequest(Platform& platform, const std::vector<std::string>& arguments) {
  std::vector<Drop> drops;
  drops.reserve(arguments.size());
  for (const std::string& argument : arguments) drops.push_back(AsDrop(platform, argument));
  const auto allDrops = [&drops](std::size_t from) {
    return std::all_of(drops.begin() + static_cast<std::ptrdiff_t>(from), drops.end(), IsDrop);
  };
  if (arguments.size() >= 2 && SameText(arguments.front(), kKeepWord, true) && allDrops(1)) {
    drops.erase(drops.begin());
    return {DroppedYear(platform, drops), true};
  }
  if (arguments.size() >= 2 && allDrops(0)) return {DroppedYear(platform, drops), false};
  if (IsDrop(drops.front())) {
    return {DroppedYear(platform, {drops.front()}), arguments.size() == kArgumentsThatKeep};
  }
  return YearGiven(platform, arguments);
}

std::string UsageText() {
  return std::string(texts::kUsage) + "\n" + texts::kDropAdvice + "\n" + texts::kUsageMore;
}

const char* AskedOfArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (IsOption(argument) && AskedText(argument) == nullptr) {
      throw Stop{texts::kUnknownOption + argument + "\n" + UsageText(),
                 sizeof texts::kUnknownOption - 1,
                 {},
                 argument.size()};
    }
  }
  for (const std::string& argument : arguments) {
    if (IsOption(argument)) return AskedText(argument);
  }
  return arguments.size() == 1 ? AskedText(arguments.front()) : nullptr;
}

std::string ArchiveHint(Platform& platform, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (platform.IsPath(argument) && platform.InOpenedArchive(argument)) {
      return texts::kHintInArchive;
    }
  }
  return {};
}

}  // namespace jahrtab
