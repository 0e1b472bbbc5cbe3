#pragma once
// What the end-to-end tests need around VeskSetup.exe: starting it as a
// deployment tool does, the packages it carries, the uninstall record it
// leaves, the registry entry it writes, and cleaning up the machine.

#include "uxl/fileformats/ini_file.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// The Windows path of a program the build made (environment variable Name
// holds its Linux path).
std::u16string BuiltProgram(const char* name);

// Starts "Exe" Parameters, waits for its end and returns its exit code; -1
// when it could not be started or did not end within two minutes.
int64_t RunSetup(std::u16string_view exe, std::u16string_view parameters);

// The bytes of a packaged file of the RCDATA package Kind ("SETUP" or
// "PRODUCT") of Exe; fails the test when it is not there.
std::vector<uint8_t> PackagedFile(std::u16string_view exe, std::u16string_view kind,
                                  std::u16string_view name);

std::vector<uint8_t> FileBytes(std::u16string_view path);

// "Uninstall.ini" of Folder's "Uninstall.dat", checked to be UTF-16LE with a
// byte-order mark.
std::unique_ptr<uxl::TUXLIniFile> UninstallRecord(std::u16string_view folder);

struct TRegValue {
  uint32_t Type = 0;  // REG_NONE when missing
  std::u16string Text;
  uint32_t Number = 0;
};
// A value of HKLM\...\CurrentVersion\Uninstall\Entry (native view).
TRegValue UninstallValue(std::u16string_view entry, std::u16string_view name);
bool UninstallEntryExists(std::u16string_view entry);
void DeleteUninstallEntry(std::u16string_view entry);

// The "*.zip" files in Folder's "!Backup\" (full paths), sorted.
std::vector<std::u16string> BackupArchives(std::u16string_view folder);

// Removes a folder with everything in it, links removed but never entered;
// nothing when it is not there. Gives up after about five seconds of a file
// that will not go.
void RemoveTree(std::u16string_view folder);

struct TFileState {
  std::vector<uint8_t> Bytes;
  uint32_t Attributes = 0;
  friend bool operator==(const TFileState&, const TFileState&) = default;
};
// Every file and folder below Folder with its bytes and attributes; folders
// (ending with "\") have no bytes.
std::map<std::u16string, TFileState> Listing(const std::u16string& folder);

// The local date as YYYYMMDD.
std::u16string Today();

// The Linux path Wine gives a Windows path; empty when not under Wine.
std::string UnixPath(const std::u16string& path);

// Runs a Linux shell command line ("/bin/sh -c") and returns its exit status,
// -1 when it could not be started or did not end within two minutes. Wine
// gives no handle to wait on for a Linux program: the status comes through
// StatusFile.
int RunLinux(const std::u16string& statusFile, const std::u16string& command);

}  // namespace e2e
