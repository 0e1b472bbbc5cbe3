/*
 * Wraps shell calls for folder paths, shortcuts, association notifications and opening files.
 * Folder paths pass through WithDelimiter so that each ends in a backslash. IsShellFolder compares
 * an upper-cased copy against a list that ShellFolders builds once per process. The shortcut
 * functions create a ShellLink COM object inside a ScopedComInit and reach its file form through
 * IPersistFile.
 */
#include "uxl/utils/win32/shell.h"

#include "uxl/sys/locale.h"
#include "uxl/sys/long_path.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <shellapi.h>
#include <shlobj.h>

#include <shlobj.h>
#include <shobjidl.h>
#include <algorithm>
#include <vector>

namespace uxl {

using win::U;
using win::W;

static std::u16string WithDelimiter(std::u16string path) {
  // An empty path stays empty rather than becoming a lone backslash.
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path;
}

std::u16string GetSpecialFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  // A failed call or an empty result falls back to the temporary folder.
  if (SUCCEEDED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)) && buffer[0])
    return WithDelimiter(std::u16string(U(buffer)));
  return GetTempFolder();
}

std::u16string GetSystemFolder() {
  wchar_t buffer[MAX_PATH] = {};
  const UINT n = ::GetSystemDirectoryW(buffer, MAX_PATH);
  // A return of MAX_PATH or more means the buffer was too small, and 0 means failure; both give an
  // empty string.
  return WithDelimiter(std::u16string(U(buffer, n < MAX_PATH ? n : 0)));
}

// The shell's known folders, upper-cased, each with a trailing "\": looked up
// once, as an uninstallation asks for every folder it may remove.
static const std::vector<std::u16string>& ShellFolders() {
  // A function-local static, so the lambda runs once, on first use, with C++11 thread-safe
  // initialisation.
  static const std::vector<std::u16string> folders = [] {
    static constexpr int Known[] = {
        CSIDL_DESKTOPDIRECTORY,
        CSIDL_COMMON_DESKTOPDIRECTORY,
        CSIDL_STARTMENU,
        CSIDL_COMMON_STARTMENU,
        CSIDL_PROGRAMS,
        CSIDL_COMMON_PROGRAMS,
        CSIDL_STARTUP,
        CSIDL_COMMON_STARTUP,
        CSIDL_ALTSTARTUP,
        CSIDL_COMMON_ALTSTARTUP,
        CSIDL_PROFILE,
        CSIDL_PERSONAL,
        CSIDL_COMMON_DOCUMENTS,
        CSIDL_MYMUSIC,
        CSIDL_COMMON_MUSIC,
        CSIDL_MYPICTURES,
        CSIDL_COMMON_PICTURES,
        CSIDL_MYVIDEO,
        CSIDL_COMMON_VIDEO,
        CSIDL_APPDATA,
        CSIDL_LOCAL_APPDATA,
        CSIDL_COMMON_APPDATA,
        CSIDL_FAVORITES,
        CSIDL_COMMON_FAVORITES,
        CSIDL_SENDTO,
        CSIDL_TEMPLATES,
        CSIDL_COMMON_TEMPLATES,
        CSIDL_NETHOOD,
        CSIDL_PRINTHOOD,
        CSIDL_RECENT,
        CSIDL_FONTS,
        CSIDL_PROGRAM_FILES,
        CSIDL_PROGRAM_FILESX86,
        CSIDL_PROGRAM_FILES_COMMON,
        CSIDL_PROGRAM_FILES_COMMONX86,
        CSIDL_WINDOWS,
        CSIDL_SYSTEM,
        CSIDL_ADMINTOOLS,
        CSIDL_COMMON_ADMINTOOLS,
    };
    std::vector<std::u16string> found;
    for (const int csidl : Known) {
      wchar_t buffer[MAX_PATH] = {};
      // Folders the system cannot resolve on this machine are left out of the list.
      if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer)) || !buffer[0])
        continue;
      found.push_back(sys::UpperCase(WithDelimiter(std::u16string(U(buffer)))));
    }
    // The folder that holds the profiles of every user.
    const std::u16string profile = GetSpecialFolder(CSIDL_PROFILE);
    // The trailing backslash is dropped first, so ExtractFilePath yields the parent of the current
    // user's profile rather than the profile itself.
    found.push_back(sys::UpperCase(ExtractFilePath(profile.substr(0, profile.size() - 1))));
    return found;
  }();
  return folders;
}

bool IsShellFolder(std::u16string_view folder) {
  const std::u16string path = sys::UpperCase(WithDelimiter(std::u16string(folder)));
  if (path.size() <= 3) return true;
  const auto& folders = ShellFolders();
  return std::find(folders.begin(), folders.end(), path) != folders.end();
}

static win::ComPtr<IShellLinkW> NewShellLink() {
  win::ComPtr<IShellLinkW> link;
  ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IShellLinkW,
                     link.put_void());
  return link;
}

bool CreateShortcut(std::u16string_view linkPath, std::u16string_view target) {
  // The target must already exist; only the path is set, with no arguments, working folder or
  // icon.
  if (!FileExists(target)) return false;
  const win::ScopedComInit com;
  const win::ComPtr<IShellLinkW> link = NewShellLink();
  if (!link) return false;
  const std::u16string t(target), l(linkPath);
  if (FAILED(link->SetPath(W(t)))) return false;
  const auto file = link.query<IPersistFile>();
  // Passing TRUE to Save makes the saved file the object's current file.
  return file && SUCCEEDED(file->Save(W(l), TRUE));
}

std::u16string GetShortcutTarget(std::u16string_view linkPath) {
  const win::ScopedComInit com;
  const win::ComPtr<IShellLinkW> link = NewShellLink();
  if (!link) return {};
  const auto file = link.query<IPersistFile>();
  // The extended form so that links in deep folders load as well.
  std::u16string path(linkPath);
  if (!path.starts_with(u"\\\\?\\")) path = u"\\\\?\\" + path;
  if (!file || FAILED(file->Load(W(path), STGM_READ))) return {};
  // 32767 units is the longest extended-length path, so any target fits.
  std::u16string target(32767, u'\0');
  if (FAILED(link->GetPath(W(target), static_cast<int>(target.size()), nullptr, 0))) return {};
  target.resize(target.find(u'\0'));
  return target;
}

// SHCNF_FLUSH makes the notification return only after it has been handled; the one-second sleep
// then holds the caller further.
void ShellNotifyAssociationsChanged() {
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSH, nullptr, nullptr);
  ::Sleep(1000);
}

bool ShellOpen(std::u16string_view file, std::u16string_view parameters) {
  if (file.empty()) return false;
  const std::u16string f(file), p(parameters);
  // The parameters are passed as null when empty, and the working directory as an empty string.
  const HINSTANCE r = ::ShellExecuteW(nullptr, L"open", W(f), p.empty() ? nullptr : W(p), L"", SW_SHOWNORMAL);
  // ShellExecuteW reports success with a value above 32; values of 32 or less are error codes.
  return reinterpret_cast<INT_PTR>(r) > 32;
}

}  // namespace uxl
