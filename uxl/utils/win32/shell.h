#pragma once
// Shell services: special folders, shortcuts, association notifications,
// opening files.

#include <string>
#include <string_view>

namespace uxl {

// The shell's path of a CSIDL folder with a trailing "\" (not created); the
// temporary folder when the shell cannot resolve it.
std::u16string GetSpecialFolder(int csidl);
std::u16string GetSystemFolder();
// Whether Folder is one of the shell's known folders (desktops, start menus
// and their programs and startup folders, profiles, documents, application
// data, program files, Windows), of the user or of all users, or a drive's
// root: folders that are never any program's to remove.
bool IsShellFolder(std::u16string_view folder);

// A link at LinkPath to the existing file Target (only the target is set).
bool CreateShortcut(std::u16string_view linkPath, std::u16string_view target);
// The target of a link file; empty on any failure.
std::u16string GetShortcutTarget(std::u16string_view linkPath);
// Tells the shell that file associations changed, then gives it a second.
void ShellNotifyAssociationsChanged();
// The verb "open" on File; false when the shell cannot.
bool ShellOpen(std::u16string_view file, std::u16string_view parameters);

}  // namespace uxl
