/*
 * Writes the usage list of switches and exit codes where the user who started the program can read
 * it. WriteToStarter sends the text to the starter's standard output when one was passed in, or
 * else to the console of the parent process once it has attached to it. WriteConsoleText then
 * picks UTF-16 for a real console and UTF-8 for a file or pipe. ShowUsage builds the text once,
 * writes it out first, and only then shows the optional box.
 */
#include "installer/core/usage.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/text/utf.h"
#include "uxl/ui/message_dialogs.h"

#include <string_view>

namespace installer {

namespace {

// GetConsoleMode succeeds only on a console handle. There WriteConsoleW takes the UTF-16 units as
// they are; any other handle gets bytes, so the text is converted first.
void WriteConsoleText(HANDLE out, std::u16string_view text) {
  DWORD mode = 0;
  DWORD written = 0;
  if (::GetConsoleMode(out, &mode)) {
    ::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    // Redirected into a file or a pipe: UTF-8, as the log.
    const std::string bytes = uxl::text::ToUtf8(text);
    ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
}

// A GUI program has no console of its own: the text goes to the handles it
// was given, else to the console of the process that started it.
void WriteToStarter(std::u16string_view text) {
  // The result is kept so that the CONOUT$ fallback below is tried only when the parent's console
  // was really joined.
  const bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != FALSE;
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  // A handle counts as given only when it is neither null nor invalid and has a known file type.
  // An inherited file, pipe or console passes, and the console is then not opened.
  if (out && out != INVALID_HANDLE_VALUE && ::GetFileType(out) != FILE_TYPE_UNKNOWN) {
    WriteConsoleText(out, text);
    return;
  }
  if (!attached) return;
  // CONOUT$ opens the attached console's screen buffer directly. UniqueFile closes it on return,
  // and a failed open means the text is not written.
  const uxl::win::UniqueFile console(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                                   nullptr, OPEN_EXISTING, 0, nullptr));
  if (console) WriteConsoleText(console.get(), text);
}

}  // namespace

std::u16string UsageText() {
  return u"VeskSetup.exe [switches]   (Uninstall.exe takes /AUTO, /SILENT, /LANG, /LOG)\r\n"
         u"\r\n"
         u"/AUTO[=\"<folder>\"]  run without questions, into <folder> (default: the product's folder)\r\n"
         u"/SILENT  with /AUTO: no window at all; errors go to the /LOG\r\n"
         u"/PORTABLE  with /AUTO: a portable installation (never below Program Files)\r\n"
         u"/UPDATE  with /AUTO: update the installation in the folder, showing the progress\r\n"
         u"/NOBACKUP  with /AUTO: no backup archive of the installation being replaced\r\n"
         u"/RUN  with /AUTO /UPDATE: start the product when the update is done\r\n"
         u"/LANG=<name>  the language by its file name (English, Russian, ...), not asked\r\n"
         u"/LOG=\"<file>\"  write a UTF-8 log of the run to <file>, made anew (a relative path: from the "
         u"starting folder)\r\n"
         u"/? or /HELP  this list; nothing else is done\r\n"
         u"\r\n"
         u"Exit codes:\r\n"
         u"0  the run completed without errors (Uninstall.exe in the product folder: its copy was "
         u"started)\r\n"
         u"1  the run failed; the reason was shown in the \"Setup\" box (a silent run: written to /LOG)\r\n"
         u"1602  the user cancelled the setup; a run already going was undone\r\n"
         u"1223  the elevation prompt was refused; nothing was run\r\n"
         u"1618  another setup or uninstaller was running; nothing was touched\r\n"
         u"1639  a switch had a value the setup does not know, or was given twice with different values; "
         u"nothing was touched\r\n"
         u"3010  the run completed; a file it removes goes when Windows restarts\r\n";
}

void ShowUsage(bool box) {
  const std::u16string text = UsageText();
  // The leading line break starts the list on a fresh line below what the starter's console
  // already shows; the box gets the text without it.
  WriteToStarter(u"\r\n" + text);
  if (box) uxl::ShowMessageBox(nullptr, text, u"Setup", MB_ICONINFORMATION);
}

}  // namespace installer
