#pragma once
// Whether a folder can be the destination of an installation, and if not,
// why: one rule for the folder typed on the Installation page and the one
// given to an automatic run. The system's answers come in as plain values,
// so the rule itself touches nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

enum class TDestinationProblem : uint8_t {
  None,
  Empty,
  Relative,            // no drive or server: relative to a starting folder the user never sees
  ForbiddenName,       // a character or a name Windows refuses
  TooLong,             // the product's files below it would pass the system's path length
  NoSuchDrive,         // the drive or the network share is not there
  DriveRoot,           // a whole drive or share, shared with everything on it
  WindowsFolder,       // the system's own folder or below it
  ProgramFilesFolder,  // Program Files itself, not a folder in it
  ProfileFolder,       // the user's profile or one of its known folders
  NotEnoughSpace,
};

// What the system says about a run's machine, gathered once per run.
struct TDestinationFacts {
  // Refused with every folder below it.
  std::u16string WindowsFolder;
  // Refused as themselves; a folder in them is the usual destination.
  std::vector<std::u16string> ProgramFilesFolders;
  // The profile and its known folders (Desktop, Documents, Downloads, ...): refused as themselves.
  std::vector<std::u16string> ProfileFolders;
  // The longest path of a product file relative to the destination.
  size_t LongestFileName = 0;
  // Whether a drive root ("C:\") or share ("\\server\share\") can be reached.
  std::function<bool(std::u16string_view root)> RootExists;
  // The bytes free for the folder (it need not exist yet); none when unknown.
  std::function<std::optional<uint64_t>(std::u16string_view folder)> FreeBytes;
  // The bytes the product's files take; 0 while unknown.
  uint64_t RequiredBytes = 0;
};

// The longest full path of a file the system's API takes without the long
// form, which shortcuts, the shell and older programs still need.
inline constexpr size_t MaxFilePathLength = 259;

// The first reason Path (as typed, with or without a trailing "\") cannot
// be the destination, or None. "/" counts as "\".
TDestinationProblem DestinationProblem(std::u16string_view path, const TDestinationFacts& facts);

// The key of the sentence that explains Problem, in the Installation page's
// texts; empty for None.
std::u16string_view DestinationProblemKey(TDestinationProblem problem);

// Bytes as a person reads them: "512 bytes", "1.5 KB", "12.3 MB", "4.0 GB" (units of 1024).
std::u16string FormatByteSize(uint64_t bytes);

}  // namespace installer
