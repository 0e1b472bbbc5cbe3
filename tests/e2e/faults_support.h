#pragma once
// Setups made for one fault: a copy of VeskSetup.exe whose SETUP and PRODUCT
// packages are replaced by packages the test writes (entry names and targets
// no packing tool would let through), and runs of it from a chosen folder.

#include "tests/support/win32/ui_automation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e::faults {

struct TPackedFile {
  std::u16string Name;
  std::string Bytes;
};

// An "IPK5" container holding Files in order.
std::string Package(const std::vector<TPackedFile>& files);

// "Install.xml" of a product named Name whose "Components" group holds one
// file entry per pair: its target path and its package name (empty: none).
std::string InstallXml(std::u16string_view name,
                       const std::vector<std::pair<std::u16string, std::u16string>>& components);

// The shipped English texts, so that the made setup says what VeskSetup.exe says.
std::string EnglishTexts();

// Folder\<FileName>: VeskSetup.exe with its SETUP resource replaced by
// "Install.xml" (Script), "English.lng" and SetupFiles, and its PRODUCT
// resource by Product.
std::u16string MakeSetup(std::u16string_view folder, std::u16string_view fileName, const std::string& script,
                         const std::vector<TPackedFile>& product,
                         const std::vector<TPackedFile>& setupFiles = {});

// The pictures VeskSetup.exe's wizard shows, for a made setup run with its
// wizard (/AUTO without /SILENT).
std::vector<TPackedFile> WizardPictures();

// A started program; one still running when the test ends is ended with it.
struct TStarted {
  void* Process = nullptr;  // a process handle, owned
  uint32_t Id = 0;
  TStarted() = default;
  TStarted(TStarted&& other) noexcept;
  TStarted& operator=(TStarted&& other) noexcept;
  ~TStarted();
  explicit operator bool() const noexcept { return Process != nullptr; }
  // The exit code, or -1 when the program did not end within TimeoutMs.
  int64_t Wait(uint32_t timeoutMs) const;
  void Kill() const;
};

// The run lock of a product held as its running setup holds it (any folder,
// any user), as long as the object lives.
class THeldRunLock {
 public:
  explicit THeldRunLock(std::u16string_view product);
  ~THeldRunLock();
  THeldRunLock(const THeldRunLock&) = delete;
  THeldRunLock& operator=(const THeldRunLock&) = delete;
  explicit operator bool() const noexcept { return Mutex_ != nullptr; }

 private:
  void* Mutex_;  // a mutex handle, owned
};

// Starts "Exe" with exactly CommandLine as its command line (the program path
// included) in the current folder Cwd (empty: the test's).
TStarted Start(std::u16string_view exe, std::u16string_view commandLine, std::u16string_view cwd = {});

// Start, then Wait for two minutes (killed after that: -1).
int64_t RunWithCommandLine(std::u16string_view exe, std::u16string_view commandLine,
                           std::u16string_view cwd = {});

// The Setup box or question the program shows next, read and then answered
// with Button; an empty dialog (no Handle) when none came within 30 s.
vesk_test::ui::TDialogInfo AnswerBox(const TStarted& program, std::u16string_view button);

// Waits for the programs to end, each within TimeoutMs, while watching that
// none of them shows a window: a silent run must end by itself, and under
// Xvfb a box would hold it for ever. A window fails the test with its text
// and its program is ended. The exit codes in order (-1: did not end in time).
std::vector<int64_t> WaitShowingNoWindow(const std::vector<const TStarted*>& programs, uint32_t timeoutMs);

// The wizard of Program after a run that failed: waits for its finish page,
// returns the texts of the form's visible controls (one a line), then
// presses Finish.
std::u16string FinishFailedWizard(const TStarted& program);

// The text of a log file as it was written (UTF-8); empty when there is none.
std::string LogText(std::u16string_view path);

// The names of the files and folders in Folder (not recursive), sorted.
std::vector<std::u16string> FolderEntries(std::u16string_view folder);

}  // namespace e2e::faults
