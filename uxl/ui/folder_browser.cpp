#include "uxl/ui/folder_browser.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/ui/message_dialogs.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <shlobj.h>

namespace uxl {

using win::W;

namespace {

// The id of the shell dialog's new-folder button (BIF_NEWDIALOGSTYLE); not
// in the SDK's headers, the same on every Windows since 2000 and in Wine.
constexpr int NewFolderButtonId = 14150;

}  // namespace

TFolderBrowserTexts& FolderBrowserTexts() {
  static TFolderBrowserTexts texts;
  return texts;
}

std::u16string ExistingFolderOf(std::u16string_view folder) {
  std::u16string candidate = IncludeTrailingPathDelimiter(folder);
  while (!candidate.empty()) {
    if (DirectoryExists(candidate)) return candidate;
    const std::u16string parent = ExtractFilePath(candidate.substr(0, candidate.size() - 1));
    if (parent.size() >= candidate.size()) break;
    candidate = parent;
  }
  return {};
}

bool TUXLShellFolderBrowser::Execute(HWND owner) {
  // The dialog's new style runs on OLE: COM in a single-threaded apartment.
  const win::ScopedComInit com;
  Start_ = ExistingFolderOf(Folder);
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = &Callback;
  info.lParam = reinterpret_cast<LPARAM>(this);
  const win::UniqueCoTaskMemory<ITEMIDLIST> chosen(::SHBrowseForFolderW(&info));
  if (!chosen) return false;
  // The full path, however long (SHGetPathFromIDList stops at MAX_PATH).
  win::UniqueCoTaskMemory<wchar_t> path;
  if (FAILED(::SHGetNameFromIDList(chosen.get(), SIGDN_FILESYSPATH, path.put())) || !path) return false;
  Folder = IncludeTrailingPathDelimiter(reinterpret_cast<const char16_t*>(path.get()));
  return true;
}

int CALLBACK TUXLShellFolderBrowser::Callback(HWND dialog, UINT message, LPARAM, LPARAM data) noexcept {
  if (message != BFFM_INITIALIZED) return 0;
  const auto* self = reinterpret_cast<const TUXLShellFolderBrowser*>(data);
  const TFolderBrowserTexts& texts = FolderBrowserTexts();
  ::SetWindowTextW(dialog, W(texts.Caption));
  ::SetDlgItemTextW(dialog, IDOK, W(MsgDlgButtonCaption(mbcOK)));
  ::SetDlgItemTextW(dialog, IDCANCEL, W(MsgDlgButtonCaption(mbcCancel)));
  ::SetDlgItemTextW(dialog, NewFolderButtonId, W(texts.NewFolder));
  // By item id list: Wine's dialog does not always find a path it is given.
  if (!self->Start_.empty()) {
    const win::UniqueCoTaskMemory<ITEMIDLIST> start(::ILCreateFromPathW(W(self->Start_)));
    if (start) ::SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(start.get()));
  }
  return 0;
}

}  // namespace uxl
