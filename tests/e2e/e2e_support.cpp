/*
 * Helpers for end-to-end tests that drive built setup programs as separate processes. They find
 * the programs from environment variables, run them with a time limit, and read files out of setup
 * packages and the uninstall record. They also inspect and delete uninstall entries under HKLM,
 * remove folders with retries, snapshot folder trees for comparison, and run shell commands
 * through Wine's Z: drive. Missing inputs are reported through gtest and give empty results.
 */
#include "tests/e2e/e2e_support.h"

#include "installer/package/reader.h"
#include "tests/support/test_support.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/utf.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace e2e {

namespace {

constexpr std::u16string_view UninstallKey = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

}  // namespace

// A missing or empty variable is a test failure that returns an empty path, which callers check
// with ASSERT_FALSE(...empty()).
std::u16string BuiltProgram(const char* name) {
  const char* env = std::getenv(name);
  if (!env || !*env) {
    ADD_FAILURE() << name << " is not set";
    return {};
  }
  std::string path = env;
  // A Linux path seen through Wine's Z: drive.
  if (path[0] == '/') path = "Z:" + path;
  for (auto& c : path)
    if (c == '/') c = '\\';
  return uxl::text::FromUtf8(path);
}

int64_t RunSetup(std::u16string_view exe, std::u16string_view parameters) {
  // The program path is quoted so that spaces in it survive. Parameters are appended unchanged.
  std::u16string commandLine = u"\"" + std::u16string(exe) + u"\" " + std::u16string(parameters);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(nullptr, uxl::win::W(commandLine), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info))
    return -1;
  const uxl::win::UniqueProcess process(info.hProcess);
  const uxl::win::UniqueKernelHandle thread(info.hThread);
  // The wait is limited to 120 s. A hung program is terminated, and the -1 it returns matches the
  // result for a failed start.
  if (::WaitForSingleObject(process.get(), 120000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.get(), 255);
    return -1;
  }
  DWORD code = 0;
  if (!::GetExitCodeProcess(process.get(), &code)) return -1;
  return code;
}

// The program is loaded only as a data file, so none of its code runs. Its resource package of the
// given Kind, such as "PRODUCT", is then opened.
std::vector<uint8_t> PackagedFile(std::u16string_view exe, std::u16string_view kind,
                                  std::u16string_view name) {
  const uxl::win::UniqueModule module(
      ::LoadLibraryExW(uxl::win::W(std::u16string(exe)), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) {
    ADD_FAILURE() << "cannot load " << uxl::text::ToUtf8(exe);
    return {};
  }
  installer::TSetupPackageReader package(module.get(), kind);
  std::unique_ptr<uxl::TMemoryStream> stream;
  if (!package.Extract(name, stream)) {
    ADD_FAILURE() << uxl::text::ToUtf8(kind) << " has no " << uxl::text::ToUtf8(name);
    return {};
  }
  return stream->Bytes();
}

std::vector<uint8_t> FileBytes(std::u16string_view path) {
  try {
    // Any read failure, including a missing file, yields an empty vector, so comparisons fail
    // instead of throwing.
    const std::vector<unsigned char> bytes = vesk_test::ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
  } catch (const std::exception&) {
    return {};
  }
}

std::unique_ptr<uxl::TUXLIniFile> UninstallRecord(std::u16string_view folder) {
  auto ini = std::make_unique<uxl::TUXLIniFile>();
  installer::TSetupPackageReader package(std::u16string(folder) + u"Uninstall.dat");
  // Uninstall.dat is expected to hold exactly one file.
  EXPECT_EQ(package.FileTable().Count(), 1);
  std::unique_ptr<uxl::TMemoryStream> stream;
  if (!package.Extract(u"Uninstall.ini", stream)) {
    ADD_FAILURE() << "Uninstall.dat holds no Uninstall.ini";
    return ini;
  }
  EXPECT_TRUE(stream->View().starts_with("\xFF\xFE"))
      << "Uninstall.ini is not UTF-16LE with a byte-order mark";
  ini->LoadFromStream(*stream);
  return ini;
}

TRegValue UninstallValue(std::u16string_view entry, std::u16string_view name) {
  TRegValue result;
  const uxl::win::UniqueKey key =
      uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, std::u16string(UninstallKey) + std::u16string(entry));
  if (!key) return result;
  const std::u16string valueName(name);
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first query asks only for the type and byte size.
  if (::RegQueryValueExW(key.get(), uxl::win::W(valueName), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return result;
  // Two spare zero bytes keep a string terminated even if it was stored without its NUL. Trailing
  // NULs are stripped below: a stored "C:\A\" with its terminator is 12 bytes, or 6 characters,
  // and becomes 5.
  std::vector<uint8_t> data(size + 2);
  if (::RegQueryValueExW(key.get(), uxl::win::W(valueName), nullptr, &type, data.data(), &size) !=
      ERROR_SUCCESS)
    return result;
  result.Type = type;
  // A DWORD is assembled little-endian from the raw bytes, and only when exactly 4 bytes came
  // back.
  if (type == REG_DWORD && size == 4)
    result.Number = static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    result.Text.assign(reinterpret_cast<const char16_t*>(data.data()), size / 2);
    while (!result.Text.empty() && result.Text.back() == u'\0') result.Text.pop_back();
  }
  return result;
}

bool UninstallEntryExists(std::u16string_view entry) {
  return static_cast<bool>(
      uxl::RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, std::u16string(UninstallKey) + std::u16string(entry)));
}

void DeleteUninstallEntry(std::u16string_view entry) {
  uxl::RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, std::u16string(UninstallKey) + std::u16string(entry));
}

std::vector<std::u16string> BackupArchives(std::u16string_view folder) {
  uxl::TUXLStringList list;
  // Only *.zip files in "!Backup\" are listed. Sorting makes the vector comparable with expected
  // lists.
  uxl::EnumFiles(std::u16string(folder) + u"!Backup\\", u"*.zip;", list);
  list.Sort();
  std::vector<std::u16string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
  return names;
}

namespace {

// One pass over Folder (ending with "\\"): every entry, hidden and system ones
// too, read-only flags cleared, files deleted, links removed without entering
// them, subfolders emptied, then the folder itself.
void RemoveTreeOnce(const std::u16string& folder) {
  WIN32_FIND_DATAW data{};
  const uxl::win::UniqueFind find(::FindFirstFileW(uxl::win::W(folder + u"*"), &data));
  if (find) {
    do {
      const std::u16string name(reinterpret_cast<const char16_t*>(data.cFileName));
      if (name == u"." || name == u"..") continue;
      const std::u16string entry = folder + name;
      ::SetFileAttributesW(uxl::win::W(entry), FILE_ATTRIBUTE_NORMAL);
      // Attributes were reset first because DeleteFile refuses read-only files. A directory that
      // is a reparse point is removed without recursion, so a junction's target is never entered.
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ::DeleteFileW(uxl::win::W(entry));
      else if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        ::RemoveDirectoryW(uxl::win::W(entry));
      else
        RemoveTreeOnce(entry + u"\\");
    } while (::FindNextFileW(find.get(), &data));
  }
  ::RemoveDirectoryW(uxl::win::W(folder));
}

}  // namespace

void RemoveTree(std::u16string_view folder) {
  // A program that has just ended may still hold a file for a moment (a
  // delete pending until its last handle closes): a few passes, then give up
  // rather than wait for ever.
  const std::u16string path = uxl::IncludeTrailingPathDelimiter(folder);
  // Up to 50 passes, 100 ms apart (about 5 s), stopping as soon as the folder is gone. If it still
  // exists at the end, nothing reports it.
  for (int pass = 0; pass < 50 && uxl::DirectoryExists(path); ++pass) {
    if (pass > 0) ::Sleep(100);
    RemoveTreeOnce(path);
  }
}

std::u16string Today() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  char text[16];
  // The local date as eight zero-padded digits: year, month, day.
  std::snprintf(text, sizeof text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return uxl::text::FromUtf8(text);
}

std::map<std::u16string, TFileState> Listing(const std::u16string& folder) {
  std::map<std::u16string, TFileState> listing;
  uxl::TUXLFindFileInfo info;
  std::vector<std::u16string> subfolders;
  // Keys are full paths, and folders get a trailing "\" so they cannot collide with a file of the
  // same name. Folders carry no content, only attributes.
  if (uxl::FindFirst(folder, u"", uxl::fksAll, info)) {
    do {
      const std::u16string path = info.FullPath();
      if (info.Kind == uxl::fkFolder) {
        listing[path + u"\\"] = {{}, info.Attributes()};
        subfolders.push_back(path + u"\\");
      } else {
        listing[path] = {FileBytes(path), info.Attributes()};
      }
    } while (uxl::FindNext(info));
  }
  // Each subfolder is listed recursively and merged in. Full paths are unique, so merge drops
  // nothing.
  for (const auto& sub : subfolders) listing.merge(Listing(sub));
  return listing;
}

// wine_get_unix_file_name exists only under Wine, so elsewhere the result is empty. The returned
// name is on the process heap and is freed here after being copied.
std::string UnixPath(const std::u16string& path) {
  using TGetUnixName = char*(CDECL*)(LPCWSTR);
  const auto get = reinterpret_cast<TGetUnixName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!get) return {};
  char* name = get(uxl::win::W(path));
  if (!name) return {};
  std::string result(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return result;
}

int RunLinux(const std::u16string& statusFile, const std::u16string& command) {
  const std::string status = UnixPath(statusFile);
  if (status.empty()) return -1;
  ::DeleteFileW(uxl::win::W(statusFile));
  // The shell appends "echo $?" to write the command's exit status into the status file. The file
  // is deleted first so that an old status is never read.
  const std::u16string script = command + u"; echo $? > '" + uxl::text::FromUtf8(status) + u"'";
  std::u16string commandLine = u"/bin/sh -c \"";
  for (const char16_t c : script) {
    // Double quotes are escaped so that the whole script stays one argument of sh -c.
    if (c == u'"') commandLine += u'\\';
    commandLine += c;
  }
  commandLine += u'"';
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(L"Z:\\bin\\sh", uxl::win::W(commandLine), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info))
    return -1;
  const uxl::win::UniqueKernelHandle process(info.hProcess), thread(info.hThread);
  // Polls up to 1200 times, 100 ms apart (2 minutes), until the status ends with echo's newline,
  // which shows it is complete. A timeout returns -1 and leaves the shell running.
  for (int i = 0; i < 1200; ++i) {
    const std::vector<uint8_t> bytes = FileBytes(statusFile);
    if (!bytes.empty() && bytes.back() == '\n')
      return std::atoi(std::string(bytes.begin(), bytes.end()).c_str());
    ::Sleep(100);
  }
  return -1;
}

}  // namespace e2e
