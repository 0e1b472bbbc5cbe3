/*
 * Implements file and folder operations by passing each path through sys::LongPathForm before the
 * system call and reporting failures as false or empty results. Enumeration rests on
 * TUXLFindFileInfo: FindFirst resets the record and opens a find handle, Accept filters each raw
 * entry, and FindNext advances to the next accepted one, closing the handle at the end.
 * DeleteFolder, the copy helpers, EnumFiles and TUXLSearch all walk folders through that pair.
 * ForceDirectories recurses up to the first existing ancestor and creates folders on the way back
 * down, using FolderSys so long folder paths get the extended prefix.
 */
#include "uxl/utils/win32/filesystem.h"

#include "uxl/sys/locale.h"
#include "uxl/sys/long_path.h"
#include "uxl/sys/process.h"
#include "uxl/text/logical_order.h"
#include "uxl/utils/exception.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace uxl {

using win::U;
using win::W;

namespace {

// The "\\?\" prefix makes the system take the path as written, without length limit or parsing.
constexpr std::u16string_view ExtendedPrefix = u"\\\\?\\";
constexpr std::u16string_view ExtendedUncPrefix = u"\\\\?\\UNC\\";
// CreateDirectoryW refuses a plain path that leaves no room for an 8.3 name
// below it (MAX_PATH - 12), shorter than the general long-path threshold.
constexpr size_t MaxPlainFolderPath = 248;

// The conversion used before every path is handed to the API, except CreateDirectoryW, which goes
// through FolderSys.
std::u16string Sys(std::u16string_view path) {
  return sys::LongPathForm(path);
}

// The extended form of a folder path for CreateDirectoryW, where the system
// accepts it: absolute, backslashes only, no "." or ".." components.
std::u16string FolderSys(std::u16string_view path) {
  // Below 248 characters no prefix is needed, and from sys::MaxShortPath up Sys handles the path;
  // only the band between is converted here. A 250-character "C:\..." becomes "\\?\C:\...", while
  // a relative one of that length stays plain.
  if (path.size() < MaxPlainFolderPath || path.size() >= sys::MaxShortPath) return Sys(path);
  const bool driveAbsolute = path.size() >= 3 && path[1] == u':' && path[2] == u'\\';
  const bool unc = path.starts_with(u"\\\\") && !path.starts_with(ExtendedPrefix);
  // The system does not normalise an extended path, so anything it would have to resolve (relative
  // form, "/", or "." and ".." parts, since ".\" also matches "..\") is left plain.
  if ((!driveAbsolute && !unc) || path.find(u'/') != std::u16string_view::npos ||
      path.find(u".\\") != std::u16string_view::npos || path.ends_with(u"\\."))
    return std::u16string(path);
  // "\\srv\s\x" becomes "\\?\UNC\srv\s\x": the two leading backslashes give way to the UNC prefix.
  if (unc) return std::u16string(ExtendedUncPrefix) + std::u16string(path.substr(2));
  return std::u16string(ExtendedPrefix) + std::u16string(path);
}

// A path the system handed back in extended form, in the form the caller used.
std::u16string FromSystemForm(std::u16string path, bool callerUsedExtended) {
  if (callerUsedExtended) return path;
  // "\\?\UNC\srv\s\a" becomes "\\srv\s\a", and "\\?\C:\a" becomes "C:\a".
  if (path.starts_with(ExtendedUncPrefix)) return u"\\\\" + path.substr(ExtendedUncPrefix.size());
  if (path.starts_with(ExtendedPrefix)) return path.substr(ExtendedPrefix.size());
  return path;
}

// Closes a handle without disturbing the last error the caller is to see.
void CloseKeepingLastError(win::UniqueFind& handle) {
  const DWORD error = ::GetLastError();
  handle.reset();
  ::SetLastError(error);
}

// Filters the raw entry in info.Data and, when accepted, copies its name and kind into info; false
// makes the caller move on to the next entry.
bool Accept(TUXLFindFileInfo& info) {
  const WIN32_FIND_DATAW& data = info.Data;
  const std::u16string_view name = U(data.cFileName);
  if (name == u"." || name == u"..") return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) return false;
  const int kind = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? fkFolder : fkFile;
  // Kinds is a bit set indexed by fkFile and fkFolder: fksFiles (1) admits only kind 0.
  if (!(info.Kinds & (1u << kind))) return false;
  // Masks apply only to files; folders pass whatever MaskList holds, so recursion can still
  // descend.
  if (kind == fkFile && !info.MaskList.empty() && !MatchesMaskList(info.MaskList, ExtractFileExt(name)))
    return false;
  info.FileName.assign(name);
  info.Kind = kind;
  return true;
}

bool CopyContents(const std::u16string& source, const std::u16string& target, std::u16string_view maskList,
                  bool recursive, const std::u16string& topTarget);

// Source "C:\A\Sub" with parent "D:\T" gives target "D:\T\Sub\".
bool CopyInto(const std::u16string& source, const std::u16string& targetParent, std::u16string_view maskList,
              bool recursive, const std::u16string& topTarget) {
  const std::u16string target = IncludeTrailingPathDelimiter(IncludeTrailingPathDelimiter(targetParent) +
                                                             LastPathComponents(source, 1));
  return CopyContents(IncludeTrailingPathDelimiter(source), target, maskList, recursive, topTarget);
}

// TopTarget is the full path of the outermost target: a target inside the
// source is skipped, or the copy would feed on itself without end.
bool CopyContents(const std::u16string& source, const std::u16string& target, std::u16string_view maskList,
                  bool recursive, const std::u16string& topTarget) {
  // A missing source gives false; an existing one with no accepted entries gives true and creates
  // nothing.
  bool result = DirectoryExists(source);
  TUXLFindFileInfo info;
  if (!result || !FindFirst(source, maskList, fksAll, info)) return result;
  do {
    // Target is created only once there is an entry to copy; later iterations find it existing.
    if (!ForceDirectories(target)) {
      result = false;
      break;
    }
    const std::u16string entry = source + info.FileName;
    // Files are copied with overwrite; a folder is copied through CopyInto only when recursive and
    // its full path with "\" differs, ignoring case, from topTarget, so a target inside the source
    // is not copied into itself.
    if (info.Kind == fkFile)
      result = CopyFile(entry, target + info.FileName, false);
    else if (recursive && !sys::SameText(FullPathName(entry + u"\\"), topTarget))
      result = CopyInto(entry, target, maskList, true, topTarget);
  } while (result && FindNext(info));
  return result;
}

}  // namespace

// The zero-buffer call returns the size including the terminator; the second returns the length
// without it, so n >= size means the result changed between the calls.
std::u16string FullPathName(std::u16string_view path) {
  const std::u16string plain(path);
  const DWORD size = ::GetFullPathNameW(W(plain), 0, nullptr, nullptr);
  if (size == 0) return plain;
  std::u16string buffer(size, u'\0');
  const DWORD n = ::GetFullPathNameW(W(plain), size, W(buffer), nullptr);
  if (n == 0 || n >= size) return plain;
  buffer.resize(n);
  return buffer;
}

bool IsLink(std::u16string_view path) {
  // With its trailing "\" a link to a folder would answer for the folder it points to.
  if (path.size() > 3 && path.ends_with(u'\\')) path.remove_suffix(1);
  const DWORD attributes = ::GetFileAttributesW(W(Sys(path)));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool CrossesLink(std::u16string_view root, std::u16string_view path) {
  const std::u16string top = IncludeTrailingPathDelimiter(root);
  if (!sys::StartsText(path, top)) return false;
  // Tests each prefix ending at a "\" past Root, then Path itself: root "C:\A" and path "C:\A\B\C"
  // test "C:\A\B" and then "C:\A\B\C"; Root's own components are not tested.
  for (size_t i = path.find(u'\\', top.size()); i != std::u16string_view::npos; i = path.find(u'\\', i + 1))
    if (IsLink(path.substr(0, i))) return true;
  return IsLink(path);
}

bool FolderHasEntries(std::u16string_view folder) {
  WIN32_FIND_DATAW data;
  // Unlike FindFirst, this counts every entry, system ones included.
  win::UniqueFind find(::FindFirstFileW(W(Sys(IncludeTrailingPathDelimiter(folder) + u"*")), &data));
  if (!find) return false;
  do {
    const std::u16string_view name = U(data.cFileName);
    if (name != u"." && name != u"..") return true;
  } while (::FindNextFileW(find.get(), &data));
  return false;
}

std::u16string NormalizePath(std::u16string_view path) {
  std::u16string result(path);
  // A trailing "." or ".." with no backslash after it is not resolved here.
  if (result.find(u".\\") != std::u16string::npos) {
    // A plain path: in the extended form the system would not resolve "." and "..".
    result = FullPathName(result);
  }
  if (result.find(u'~') != std::u16string::npos) {
    // Remembered so the long name comes back in the same form as the input.
    const bool extended = result.starts_with(ExtendedPrefix);
    const std::u16string sysPath = Sys(result);
    // Queries the needed size first; when that or the conversion fails, an existing file still
    // gets its long last component from FindFirstFileW, while the folders above it keep their
    // short form.
    const DWORD size = ::GetLongPathNameW(W(sysPath), nullptr, 0);
    std::u16string buffer(size, u'\0');
    const DWORD n = size ? ::GetLongPathNameW(W(sysPath), W(buffer), size) : 0;
    // n excludes the terminator, so n < size means the whole result fitted.
    if (n > 0 && n < size) {
      buffer.resize(n);
      result = FromSystemForm(std::move(buffer), extended);
    } else if (FileExists(result)) {
      WIN32_FIND_DATAW data;
      win::UniqueFind find(::FindFirstFileW(W(sysPath), &data));
      if (find) result = ExtractFilePath(result) + std::u16string(U(data.cFileName));
    }
  }
  return result;
}

bool FileExists(std::u16string_view path) {
  const DWORD attributes = ::GetFileAttributesW(W(Sys(path)));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(std::u16string_view path) {
  const DWORD attributes = ::GetFileAttributesW(W(Sys(path)));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t GetFileSize(std::u16string_view path) {
  const std::u16string sysPath = Sys(path);
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (::GetFileAttributesExW(W(sysPath), GetFileExInfoStandard, &attributes))
    return (uint64_t{attributes.nFileSizeHigh} << 32) | attributes.nFileSizeLow;
  // Fallback: the size from a directory listing of the path.
  WIN32_FIND_DATAW data;
  win::UniqueFind find(::FindFirstFileW(W(sysPath), &data));
  if (find) return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  return 0;
}

bool SetFileAttributes(std::u16string_view path, uint32_t attributes) {
  return ::SetFileAttributesW(W(Sys(path)), attributes) != FALSE;
}

bool DeleteFile(std::u16string_view path) {
  return ::DeleteFileW(W(Sys(path))) != FALSE;
}

bool RemoveEmptyFolder(std::u16string_view path) {
  return ::RemoveDirectoryW(W(Sys(path))) != FALSE;
}

bool RenameFile(std::u16string_view source, std::u16string_view target) {
  return ::MoveFileW(W(Sys(source)), W(Sys(target))) != FALSE;
}

bool CopyFile(std::u16string_view source, std::u16string_view target, bool failIfExists) {
  return ::CopyFileW(W(Sys(source)), W(Sys(target)), failIfExists) != FALSE;
}

bool ForceDirectories(std::u16string_view path) {
  if (path.empty()) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  try {
    std::u16string dir(path);
    // Trailing delimiters go except directly after a drive colon: "C:\A\\" becomes "C:\A" and
    // "C:\" stays.
    while (dir.size() > 1 && (dir.back() == u'\\' || dir.back() == u'/') && dir[dir.size() - 2] != u':')
      dir.pop_back();
    if (DirectoryExists(dir)) return true;
    // "C:\A\B" gives "C:\A", while "C:\" gives "C:\" itself, which the next check stops on.
    const std::u16string parent = ExtractFileDir(dir);
    // A root that does not exist has itself as parent: nothing to create there.
    if (parent.size() >= dir.size()) return false;
    // An empty parent means a single relative name, created in the current folder.
    if (!parent.empty() && !ForceDirectories(parent)) return false;
    // FolderSys rather than Sys, because CreateDirectoryW refuses plain paths from 248 characters
    // on.
    if (::CreateDirectoryW(W(FolderSys(dir)), nullptr)) return true;
    // Someone else may have created it meanwhile.
    return ::GetLastError() == ERROR_ALREADY_EXISTS && DirectoryExists(dir);
  } catch (const std::exception&) {
    // Allocation failures while building paths become false like any other failure.
    return false;
  }
}

bool DeleteFolder(std::u16string_view path, bool recursive) {
  if (path.empty()) {
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  const std::u16string folder = IncludeTrailingPathDelimiter(path);
  TUXLFindFileInfo info;
  if (FindFirst(folder, u"", fksAll, info)) {
    bool ok = true;
    do {
      const std::u16string entry = folder + info.FileName;
      // Without Recursive, subfolders stay, so the final removal fails; continue in a do-while
      // jumps to the condition, so FindNext still advances.
      if (info.Kind == fkFile)
        ok = DeleteFile(entry);
      else if (!recursive)
        continue;
      else if (info.Attributes() & FILE_ATTRIBUTE_REPARSE_POINT)
        // A junction or link: remove the link, never what it points to.
        ok = RemoveEmptyFolder(entry);
      else
        ok = DeleteFolder(entry, true);
    } while (ok && FindNext(info));
  }
  // Runs even after a failure inside; it fails whenever anything was left in the folder.
  return RemoveEmptyFolder(folder);
}

bool CopyFolderContents(std::u16string_view source, std::u16string_view target, std::u16string_view maskList,
                        bool recursive) {
  const std::u16string targetFolder = IncludeTrailingPathDelimiter(target);
  // topTarget is the full target path with "\", the form CopyContents compares subfolders against.
  return CopyContents(IncludeTrailingPathDelimiter(source), targetFolder, maskList, recursive,
                      FullPathName(targetFolder));
}

bool CopyFolderInto(std::u16string_view source, std::u16string_view targetParent,
                    std::u16string_view maskList, bool recursive) {
  const std::u16string parent = IncludeTrailingPathDelimiter(targetParent);
  const std::u16string target = IncludeTrailingPathDelimiter(parent + LastPathComponents(source, 1));
  // topTarget is the folder CopyInto will create: CopyFolderInto("C:\A", "C:\A") targets
  // "C:\A\A\", which the scan of "C:\A" then skips.
  return CopyInto(std::u16string(source), parent, maskList, recursive, FullPathName(target));
}

bool FindFirst(std::u16string_view folder, std::u16string_view maskList, TUXLFindKinds kinds,
               TUXLFindFileInfo& info) {
  // Closes a handle left by an earlier enumeration, so one info can be reused.
  FindClose(info);
  info.Folder = IncludeTrailingPathDelimiter(folder);
  info.FileName.clear();
  info.MaskList.assign(maskList);
  info.Kinds = kinds;
  // Lists everything with "*" and filters in Accept, because one system pattern cannot express a
  // list of several extensions.
  info.Handle.reset(::FindFirstFileW(W(Sys(info.Folder + u"*")), &info.Data));
  if (!info.Handle) return false;
  // A rejected first entry (typically ".") hands over to FindNext; when nothing is accepted the
  // handle ends up closed.
  return Accept(info) || FindNext(info);
}

bool FindNext(TUXLFindFileInfo& info) {
  if (!info.Handle) return false;
  while (::FindNextFileW(info.Handle.get(), &info.Data)) {
    if (Accept(info)) return true;
  }
  // At the end the last error is ERROR_NO_MORE_FILES, which stays set for the caller.
  CloseKeepingLastError(info.Handle);
  return false;
}

void FindClose(TUXLFindFileInfo& info) {
  CloseKeepingLastError(info.Handle);
}

void EnumFiles(std::u16string_view folder, std::u16string_view maskList, TUXLStringList& receiver) {
  TUXLFindFileInfo info;
  if (!FindFirst(folder, maskList, fksFiles, info)) return;
  do {
    receiver.Add(info.FullPath());
  } while (FindNext(info));
}

// Clears Active_ on every exit, an exception included.
void TUXLSearch::Start(bool recursive) {
  struct Deactivate {
    bool& Flag;
    ~Deactivate() { Flag = false; }
  } deactivate{Active_};
  Active_ = true;
  try {
    Search(Folder_, recursive);
  } catch (const EAbort&) {
    // The callback asked to end the search: not an error.
  }
}

void TUXLSearch::Search(const std::u16string& folder, bool recursive) {
  bool accept = true;
  // OnFolder sees each folder with its trailing "\" before it is listed; rejecting it skips its
  // files and all subfolders.
  if (OnFolder) OnFolder(folder, accept);
  if (!accept) return;

  // Subfolders are collected and visited only after this folder's files, so a folder's files come
  // before those of its subfolders in Receiver.
  std::vector<std::u16string> subfolders;
  TUXLFindFileInfo info;
  if (FindFirst(folder, u"", fksAll, info)) {
    do {
      // A link is not ours to follow: what it points to lies outside the folder searched.
      if (info.Attributes() & FILE_ATTRIBUTE_REPARSE_POINT) continue;
      if (info.Kind == fkFile)
        Receiver_.Add(info.FullPath());
      else
        subfolders.push_back(info.FullPath() + u"\\");
    } while (Active_ && FindNext(info));
  }
  if (!recursive) return;
  // Natural order through CompareLogical, "Disc 2" before "Disc 10"; stable_sort keeps the listing
  // order of names it ranks equal.
  std::stable_sort(subfolders.begin(), subfolders.end(),
                   [](const std::u16string& a, const std::u16string& b) { return CompareLogical(a, b) < 0; });
  for (const auto& subfolder : subfolders) {
    // Stop from a callback ends the recursion here as well as in the listing loop.
    if (!Active_) return;
    Search(subfolder, true);
  }
}

std::u16string GetTempFolder() {
  // size includes the terminator and n does not; min guards against n exceeding the buffer if the
  // path changed between the calls.
  const DWORD size = ::GetTempPathW(0, nullptr);
  if (size == 0) RaiseLastOSError();
  std::u16string buffer(size, u'\0');
  const DWORD n = ::GetTempPathW(size, W(buffer));
  if (n == 0) RaiseLastOSError();
  buffer.resize(std::min<DWORD>(n, size));
  return IncludeTrailingPathDelimiter(buffer);
}

std::u16string GetTempFileName(std::u16string_view prefix) {
  const std::u16string folder = GetTempFolder();
  const std::u16string prefixText(prefix);
  std::u16string buffer(MAX_PATH, u'\0');
  // A unique value of 0 makes the system pick the number and create the file, so the name is
  // reserved on return; the result is then cut at its terminator.
  if (::GetTempFileNameW(W(folder), W(prefixText), 0, W(buffer)) == 0) RaiseLastOSError();
  buffer.resize(U(W(buffer)).size());
  return buffer;
}

std::u16string GetCurrentFolder() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::u16string();
  std::u16string buffer(size, u'\0');
  const DWORD n = ::GetCurrentDirectoryW(size, W(buffer));
  // n >= size means the folder changed between the calls and needs more room; empty is returned
  // then.
  if (n == 0 || n >= size) return std::u16string();
  buffer.resize(n);
  return IncludeTrailingPathDelimiter(buffer);
}

bool SetCurrentFolder(std::u16string_view path) {
  return ::SetCurrentDirectoryW(W(Sys(path))) != FALSE;
}

std::u16string GetExeFileName() {
  return sys::ExeFileName();
}

std::u16string GetExeFolder() {
  // Ends with "\", since ExtractFilePath keeps the last delimiter.
  return ExtractFilePath(GetExeFileName());
}

}  // namespace uxl
