#include "installer/core/extract_helper.h"

#include "installer/core/errors.h"
#include "installer/core/file_helpers.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/core/run_log.h"
#include "installer/package/view_stream.h"
#include "installer/restore/run_journal.h"
#include "installer/script/installer_script.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/ui/application_exception.h"
#include "uxl/ui/message_dialogs.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/md5.h"
#include "uxl/utils/win32/thread.h"

namespace installer {

namespace {

// Unbuffered: every file is written in one call from the unpacked package, so
// a buffer would only add a copy and, per window, a read back of the target.
bool OpenForWriting(std::u16string_view fileName, std::unique_ptr<uxl::TStream>& target) {
  try {
    target = std::make_unique<uxl::TUXLFileStream>(fileName, uxl::sys::FileAccess::Write,
                                                   uxl::sys::FileDisposition::CreateAlways,
                                                   uxl::sys::shRead | uxl::sys::shWrite);
    // The open says whether it replaced a file (CreateFileW is the stream's
    // last system call); a look before it would cost Wine one more per file.
    const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
    if (TInstallerRunJournal* journal = RunJournal()) journal->Writing(fileName, existed);
    return true;
  } catch (const uxl::Exception&) {
    return false;
  }
}

}  // namespace

TInstallerExtractHelper::TInstallerExtractHelper()
    : AskFileInUse([](const std::u16string& question) {
        // The toolkit's box: captioned with the application's title, its
        // buttons from the translatable caption table.
        return uxl::ShowMessageBox(nullptr, question, uxl::ApplicationTitle(),
                                   MB_ABORTRETRYIGNORE | MB_ICONWARNING | MB_DEFBUTTON2);
      }) {}

void TInstallerExtractHelper::ExtractFile(const TInstallerScriptFile& entry) {
  TInstallerResources& resources = Installer->Resources();
  const std::u16string target = resources.ExpandPath(entry.Name);
  // A folder is looked at (and made) once: the files of a folder need not come
  // together, and a look per file costs Wine four system calls.
  const std::u16string folder = uxl::ExtractFilePath(target);
  const auto [known, added] = MadeFolders_.insert(uxl::sys::UpperCase(folder));
  if (added) {
    try {
      ForceDirectory(folder);
    } catch (...) {
      MadeFolders_.erase(known);
      throw;
    }
  }
  const std::unique_ptr<TByteViewStream> source = resources.OpenFileView(entry.TargetName());
  // Before the file is touched, so that the log of a run killed meanwhile names it.
  LogLine(u"Writing " + target + u" (" + uxl::IntToStr(source->GetSize()) + u" bytes)");
  std::unique_ptr<uxl::TStream> stream;
  if (!CreateTargetStream(target, *source, stream)) {
    LogLine(u"Kept " + target + u" as it is");
    return;
  }
  // One write straight from the unpacked package: a copy of the file and a
  // fresh copy buffer per file cost more than the write itself.
  stream->WriteBuffer(source->Memory(), static_cast<size_t>(source->GetSize()));
}

void TInstallerExtractHelper::ForceDirectory(std::u16string_view folder) {
  if (!ForceFolders(folder)) throw EInstallerInstallError(FormatText(u"E3", {folder}));
}

bool TInstallerExtractHelper::CreateTargetStream(std::u16string_view fileName, uxl::TStream& source,
                                                 std::unique_ptr<uxl::TStream>& target) {
  if (OpenForWriting(fileName, target)) return true;
  // In use: when it already holds the packaged bytes there is nothing to do.
  source.SetPosition(0);
  const std::u16string onDisk = uxl::FileMD5(fileName);
  if (!onDisk.empty() && uxl::sys::SameText(onDisk, uxl::StreamMD5(source))) return false;

  // A file in use can usually still be renamed; the new copy then takes its name.
  const std::u16string aside = std::u16string(fileName) + u".bak";
  if (uxl::RenameFile(fileName, aside)) {
    if (TInstallerRunJournal* journal = RunJournal()) journal->Removed(fileName, aside);
    LogLine(u"Moved aside " + std::u16string(fileName) + u" -> " + aside);
  }
  for (;;) {
    if (OpenForWriting(fileName, target)) return true;
    int answer = 0;
    const std::u16string question = FormatText(u"QM2", {fileName});
    // A silent run shows no window, and nobody may be there to answer one:
    // the question is left unanswered.
    if (!Installer->HasOption(ioSilent))
      uxl::RunOnMainThread([&] { answer = AskFileInUse ? AskFileInUse(question) : IDIGNORE; });
    LogLine(u"In use: " + std::u16string(fileName) + u"; answer " + uxl::IntToStr(answer));
    if (answer == IDRETRY) continue;
    // A question that was not asked, or a box that could not be shown (no
    // desktop to show it on: 0 or -1), has no answer: skipping the file then
    // would end the run as a success without it.
    if (answer == IDABORT || answer <= 0) throw EInstallerInstallError(FormatText(u"E1", {fileName}));
    return false;
  }
}

std::u16string TInstallerExtractHelper::FormatText(std::u16string_view key,
                                                   std::initializer_list<std::u16string_view> args) {
  const std::u16string format = Installer->Resources().GetText(u"Common", key);
  std::u16string result;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      if (format[i + 1] == u's') {
        if (next != args.end()) result += *next++;
        ++i;
        continue;
      }
      if (format[i + 1] == u'%') {
        result += u'%';
        ++i;
        continue;
      }
    }
    result += format[i];
  }
  return result;
}

}  // namespace installer
