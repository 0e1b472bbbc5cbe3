/*
 * Builds the destination rule's facts for this machine and turns the rule's verdict into text.
 * SystemDestinationFacts gathers the Windows folder, the program-files and profile folders, the
 * longest product file name and the required bytes, and hands RootExists and FreeBytesFor over as
 * functions. DestinationRefusal passes these facts to DestinationProblem, logs any problem and
 * composes the refusal, with DestinationProblemText filling in folder, required and free space.
 */
#include "installer/core/destination_facts.h"

#include "installer/core/resources.h"
#include "installer/core/run_log.h"
#include "installer/package/reader.h"
#include "installer/script/installer_script.h"
#include "uxl/sys/locale.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/path.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

namespace installer {

using uxl::win::U;
using uxl::win::W;

namespace {

// A known folder that exists for this user, with a trailing "\"; empty otherwise.
std::u16string KnownFolder(REFKNOWNFOLDERID id) {
  uxl::win::UniqueCoTaskMemory<wchar_t> path;
  // A failed lookup or a null path gives an empty result, which the caller leaves out.
  if (FAILED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, path.put())) || !path) return {};
  return uxl::IncludeTrailingPathDelimiter(U(path.get()));
}

std::u16string WindowsFolder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryW(buffer, MAX_PATH);
  // 0 means failure, and a value of MAX_PATH or more is the size the path would need; both give an
  // empty folder.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::u16string(U(buffer, length));
}

bool RootExists(std::u16string_view root) {
  const std::u16string path(root);
  if (path.starts_with(u"\\\\")) return ::GetFileAttributesW(W(path)) != INVALID_FILE_ATTRIBUTES;
  const UINT type = ::GetDriveTypeW(W(path));
  return type != DRIVE_NO_ROOT_DIR && type != DRIVE_UNKNOWN;
}

// The longest product file path below the destination: script targets
// written as "$DEST\...", and the uninstaller beside them.
size_t LongestFileName(TInstallerResources& resources) {
  // Starts from the uninstaller's 13 characters, so the result is never shorter.
  size_t longest = std::u16string_view(u"Uninstall.exe").size();
  const TInstallerScriptGroup& components = resources.Script().Components;
  constexpr std::u16string_view dest = u"$DEST\\";
  for (int i = 0; i < components.Count(); ++i) {
    const std::u16string& name = components.Items(i)->Name;
    // Counts only what follows the prefix: $DEST\bin\app.exe gives 11.
    if (uxl::sys::StartsText(name, dest)) longest = std::max(longest, name.size() - dest.size());
  }
  return longest;
}

}  // namespace

uint64_t RequiredProductBytes(TInstallerResources& resources) {
  if (!resources.ProductDone() || resources.ProductError()) return 0;
  const TSetupPackageFileTable& table = resources.ProductPackage().FileTable();
  const std::u16string family = resources.GetLanguageFamily();
  const TInstallerScriptGroup& components = resources.Script().Components;
  uint64_t bytes = 0;
  for (int i = 0; i < components.Count(); ++i) {
    const TInstallerScriptFile& entry = *components.Items(i);
    if (!entry.MatchesLangFamily(family)) continue;
    if (const TSetupPackageFileTableItem* item = table.Find(entry.TargetName()))
      bytes += static_cast<uint64_t>(std::max<int64_t>(item->Size, 0));
  }
  return bytes;
}

std::optional<uint64_t> FreeBytesFor(std::u16string_view folder) {
  std::u16string path = uxl::IncludeTrailingPathDelimiter(folder);
  // A drive without a disk (an empty card reader) would ask the user to insert one.
  const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
  std::optional<uint64_t> result;
  while (!path.empty()) {
    ULARGE_INTEGER available{};
    if (::GetDiskFreeSpaceExW(W(path), &available, nullptr, nullptr)) {
      result = available.QuadPart;
      break;
    }
    const DWORD error = ::GetLastError();
    // Only a missing path moves the search to the parent; any other failure, such as denied
    // access, ends it with no answer.
    if (error != ERROR_PATH_NOT_FOUND && error != ERROR_FILE_NOT_FOUND && error != ERROR_DIRECTORY) break;
    const std::u16string parent = uxl::ExtractFilePath(path.substr(0, path.size() - 1));
    if (parent.size() >= path.size()) break;
    path = parent;
  }
  ::SetErrorMode(oldMode);
  return result;
}

TDestinationFacts SystemDestinationFacts(TInstallerResources& resources) {
  TDestinationFacts facts;
  facts.WindowsFolder = WindowsFolder();
  for (const std::u16string& folder : {resources.ProgramFilesDir(), resources.ProgramFilesX86Dir()})
    if (!folder.empty()) facts.ProgramFilesFolders.push_back(folder);
  for (const KNOWNFOLDERID* id :
       {&FOLDERID_Profile, &FOLDERID_Desktop, &FOLDERID_Documents, &FOLDERID_Downloads, &FOLDERID_Music,
        &FOLDERID_Pictures, &FOLDERID_Videos, &FOLDERID_Favorites, &FOLDERID_RoamingAppData,
        &FOLDERID_LocalAppData, &FOLDERID_Public, &FOLDERID_PublicDesktop, &FOLDERID_PublicDocuments}) {
    std::u16string folder = KnownFolder(*id);
    if (!folder.empty()) facts.ProfileFolders.push_back(std::move(folder));
  }
  facts.LongestFileName = LongestFileName(resources);
  // The rule gets functions rather than answers, so it can ask about whichever root and folder it
  // is weighing.
  facts.RootExists = RootExists;
  facts.FreeBytes = FreeBytesFor;
  facts.RequiredBytes = RequiredProductBytes(resources);
  return facts;
}

std::u16string DestinationProblemText(TInstallerResources& resources, TDestinationProblem problem,
                                      std::u16string_view folder) {
  const std::u16string_view key = DestinationProblemKey(problem);
  if (key.empty()) return {};
  std::u16string text = resources.GetText(u"PageSetup", key);
  const std::u16string full = uxl::IncludeTrailingPathDelimiter(folder);
  const std::u16string drive = uxl::ExtractFileDrive(full);
  std::u16string subject = full;
  // NoSuchDrive and NotEnoughSpace name the drive, DriveRoot the drive with its "\", every other
  // problem the whole folder.
  if (problem == TDestinationProblem::NoSuchDrive || problem == TDestinationProblem::NotEnoughSpace)
    subject = drive;
  else if (problem == TDestinationProblem::DriveRoot)
    subject = uxl::IncludeTrailingPathDelimiter(drive);
  std::u16string free;
  if (problem == TDestinationProblem::NotEnoughSpace)
    if (const auto bytes = FreeBytesFor(full)) free = FormatByteSize(*bytes);
  text = uxl::ReplaceText(text, u"%1", subject, false);
  text = uxl::ReplaceText(text, u"%2", FormatByteSize(RequiredProductBytes(resources)), false);
  return uxl::ReplaceText(text, u"%3", free, false);
}

std::u16string DestinationRefusal(TInstallerResources& resources, std::u16string_view folder) {
  // Facts are gathered afresh on each call, so free space and required bytes are current.
  const TDestinationProblem problem = DestinationProblem(folder, SystemDestinationFacts(resources));
  if (problem == TDestinationProblem::None) return {};
  LogLine(u"Destination refused: " + std::u16string(DestinationProblemKey(problem)));
  // The headline with the folder, a line break, then the reason.
  return uxl::ReplaceText(resources.GetText(u"PageSetup", u"DestRefused"), u"%1", uxl::ExtractFileDir(folder),
                          false) +
         u"\r\n" + DestinationProblemText(resources, problem, folder);
}

}  // namespace installer
