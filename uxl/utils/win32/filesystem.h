#pragma once
// File and folder operations over the Windows API with wide paths. Paths of
// 260 characters or more go to the system in their extended form. Failures
// are results, not exceptions (except where stated); the system's last error
// stays set for the caller.

#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/utils/path.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace uxl {

// Path made full against the current folder, "." and ".." resolved as text;
// Path itself when the system cannot.
std::u16string FullPathName(std::u16string_view path);
// A junction, symbolic link or mount point (a trailing "\" is ignored).
bool IsLink(std::u16string_view path);
// Whether Path, or a folder on the way to it from below Root, is a link.
// False for a path that does not lie below Root.
bool CrossesLink(std::u16string_view root, std::u16string_view path);
// Whether the folder holds any entry at all, hidden and system ones included.
bool FolderHasEntries(std::u16string_view folder);

// Path with ".\" resolved to the full path, and "~" short names to the long path.
std::u16string NormalizePath(std::u16string_view path);

bool FileExists(std::u16string_view path);
bool DirectoryExists(std::u16string_view path);
// From the attribute data, else from a listing of the file, else 0.
uint64_t GetFileSize(std::u16string_view path);
bool SetFileAttributes(std::u16string_view path, uint32_t attributes);

bool DeleteFile(std::u16string_view path);
// Fails unless the folder is empty.
bool RemoveEmptyFolder(std::u16string_view path);
// Fails when Target exists; moves across volumes for files only.
bool RenameFile(std::u16string_view source, std::u16string_view target);
bool CopyFile(std::u16string_view source, std::u16string_view target, bool failIfExists);
// Creates every missing folder of Path; false for an empty path or on any failure.
bool ForceDirectories(std::u16string_view path);
// Deletes the files of Path and (when Recursive) its subfolders, then Path
// itself. Entries with the system attribute are left, so their folder stays.
bool DeleteFolder(std::u16string_view path, bool recursive);
// Copies the entries of Source (files matching MaskList, when given) into
// Target, overwriting; subfolders too when Recursive. Stops at the first failure.
bool CopyFolderContents(std::u16string_view source, std::u16string_view target, std::u16string_view maskList,
                        bool recursive);
// Copies Source into TargetParent + the last component of Source.
bool CopyFolderInto(std::u16string_view source, std::u16string_view targetParent,
                    std::u16string_view maskList, bool recursive);

// Entry kinds of an enumeration, and sets of them.
constexpr int fkFile = 0;
constexpr int fkFolder = 1;
using TUXLFindKinds = unsigned;
constexpr TUXLFindKinds fksFiles = 1u << fkFile;
constexpr TUXLFindKinds fksFolders = 1u << fkFolder;
constexpr TUXLFindKinds fksAll = fksFiles | fksFolders;

// The state of one enumeration: the current entry and the system's find handle.
//
//   TUXLFindFileInfo info;
//   if (FindFirst(folder, u"*.lng;", fksFiles, info))
//     do Use(info.FullPath()); while (FindNext(info));
struct TUXLFindFileInfo {
  std::u16string Folder;    // the searched folder, ending with "\"
  std::u16string FileName;  // name of the current entry
  int Kind = fkFile;
  WIN32_FIND_DATAW Data{};
  TUXLFindKinds Kinds = fksAll;
  std::u16string MaskList;
  win::UniqueFind Handle;

  std::u16string FullPath() const { return Folder + FileName; }
  uint32_t Attributes() const noexcept { return Data.dwFileAttributes; }
  uint64_t Size() const noexcept { return (uint64_t{Data.nFileSizeHigh} << 32) | Data.nFileSizeLow; }
};

// Lists Folder; skips "." and "..", entries with the system attribute, kinds
// not in Kinds and files whose extension is not in MaskList (when given).
// False when nothing is accepted (Info then holds no handle).
bool FindFirst(std::u16string_view folder, std::u16string_view maskList, TUXLFindKinds kinds,
               TUXLFindFileInfo& info);
// The next accepted entry; false at the end, which frees the handle.
bool FindNext(TUXLFindFileInfo& info);
void FindClose(TUXLFindFileInfo& info);

// Adds the full path of every file directly in Folder matching MaskList to Receiver.
void EnumFiles(std::u16string_view folder, std::u16string_view maskList, TUXLStringList& receiver);

// Recursive listing of files into a string list. Subfolders are visited in
// natural order; OnFolder may reject a folder and everything below it. Links
// (junctions, symbolic links, mount points) are neither listed nor entered. EAbort
// thrown from OnFolder ends the search quietly; other errors propagate.
class TUXLSearch {
 public:
  using TFolderEvent = std::function<void(const std::u16string& folder, bool& accept)>;

  explicit TUXLSearch(TUXLStringList& receiver) : Receiver_(receiver) {}

  void SetFolder(std::u16string_view folder) { Folder_ = IncludeTrailingPathDelimiter(folder); }
  const std::u16string& Folder() const noexcept { return Folder_; }
  void Start(bool recursive);
  // Ends a running search after the current entry.
  void Stop() noexcept { Active_ = false; }
  bool Active() const noexcept { return Active_; }

  TFolderEvent OnFolder;

 private:
  void Search(const std::u16string& folder, bool recursive);

  TUXLStringList& Receiver_;
  std::u16string Folder_;
  bool Active_ = false;
};

// The system's temporary folder with "\"; raises EOSError on failure.
std::u16string GetTempFolder();
// A new unique empty file in the temporary folder (the first three characters
// of Prefix start its name); raises EOSError on failure.
std::u16string GetTempFileName(std::u16string_view prefix);
// The current folder with "\"; empty on failure.
std::u16string GetCurrentFolder();
bool SetCurrentFolder(std::u16string_view path);
std::u16string GetExeFileName();
std::u16string GetExeFolder();

}  // namespace uxl
