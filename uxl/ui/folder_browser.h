#pragma once
// The folder browser: the shell's folder tree in its own dialog, with the
// given folder selected and a button that makes a new folder in the selected
// one. Its captions are the application's, set once (the installer form puts
// its localized texts here and in the toolkit's OK and Cancel captions,
// MsgDlgButtonCaption).
//
//   TUXLShellFolderBrowser browser;
//   browser.Folder = u"C:\\Program Files\\";
//   if (browser.Execute(page)) UseFolder(browser.Folder);  // "C:\Program Files\Vesk\"

#include "uxl/sys/win32/win.h"

#include <string>

namespace uxl {

struct TFolderBrowserTexts {
  std::u16string Caption = u"Browse for Folder";
  std::u16string NewFolder = u"Make New Folder";  // the new-folder button
};
TFolderBrowserTexts& FolderBrowserTexts();

class TUXLShellFolderBrowser {
 public:
  // Shows the dialog modal to Owner, starting at Folder (or the nearest of its
  // parents that exists). True on OK with the chosen folder in Folder, ending
  // with "\"; false on Cancel, Folder unchanged. Main thread only.
  bool Execute(HWND owner);

  std::u16string Folder;

 private:
  static int CALLBACK Callback(HWND dialog, UINT message, LPARAM lParam, LPARAM data) noexcept;
  std::u16string Start_;
};

// The folder the browser starts in for Folder: Folder itself, or its nearest
// parent that exists; empty when none does.
std::u16string ExistingFolderOf(std::u16string_view folder);

}  // namespace uxl
