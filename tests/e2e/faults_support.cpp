/*
 * Builds the setups and runs used by the fault tests. MakeSetup copies the built setup program. It
 * packs the script, the shipped English texts and any extra setup files into one package and the
 * product files into another, then writes both over every language version of the program's SETUP
 * and PRODUCT RCDATA resources. Start launches a program with an exact command line and returns a
 * TStarted that owns the process handle and ends the process when destroyed; the waiting, killing
 * and dialog-answering helpers all work from that handle and its process id. Failures are recorded
 * through gtest, and the caller gets an empty or partial result instead of an exception.
 */
#include "tests/e2e/faults_support.h"

#include "installer/package/builder.h"
#include "installer/package/package.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/win32/ui_input.h"
#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

namespace e2e::faults {

namespace {

// Escapes the UTF-8 form byte by byte; bytes of multibyte characters are 0x80 or above, so none
// matches a case and each passes through unchanged.
std::string XmlEscaped(std::u16string_view text) {
  std::string result;
  for (const char c : uxl::text::ToUtf8(text)) {
    switch (c) {
      case '&':
        result += "&amp;";
        break;
      case '<':
        result += "&lt;";
        break;
      case '>':
        result += "&gt;";
        break;
      // Values are written inside double quotes by InstallXml, so a quote in a name must not end
      // the attribute.
      case '"':
        result += "&quot;";
        break;
      default:
        result += c;
    }
  }
  return result;
}

// The languages the resource Name of type RCDATA is stored under in Exe.
std::vector<WORD> ResourceLanguages(const std::u16string& exe, const wchar_t* name) {
  std::vector<WORD> languages;
  // Loaded as a data file only, so the copied setup's code never runs here; the module is released
  // on return, before MakeSetup opens the file for updating.
  const uxl::win::UniqueModule module(::LoadLibraryExW(uxl::win::W(exe), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  // A file that cannot be loaded gives an empty list, which MakeSetup treats as a failure.
  if (!module) return languages;
  ::EnumResourceLanguagesW(
      module.get(), MAKEINTRESOURCEW(10), name,
      [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) -> BOOL {
        // The capture-less lambda converts to the callback pointer, so the vector travels through
        // the LONG_PTR argument instead.
        reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

}  // namespace

// Entries are added in the order given, so callers control the order in which the container holds
// them.
std::string Package(const std::vector<TPackedFile>& files) {
  installer::TSetupPackageBuilder builder(installer::SetupPackageKeySeed);
  for (const TPackedFile& file : files) {
    uxl::TMemoryStream stream(std::vector<uint8_t>(file.Bytes.begin(), file.Bytes.end()));
    builder.Add(stream, file.Name);
  }
  uxl::TMemoryStream out;
  builder.Commit(out, 1);
  return std::string(out.View());
}

std::string InstallXml(std::u16string_view name,
                       const std::vector<std::pair<std::u16string, std::u16string>>& components) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<installer>\n  <product>\n    <Settings>\n"
      "      <Setting name=\"ProductName\" value=\"" +
      XmlEscaped(name) +
      "\"/>\n"
      "      <Setting name=\"Publisher\" value=\"Vesk Media Software\"/>\n"
      "      <Setting name=\"ProductVersion\" value=\"5.10\"/>\n"
      "      <Setting name=\"ProductVersionId\" value=\"5100\"/>\n"
      "      <Setting name=\"ProductVersionNo\" value=\"5.10.0.5100\"/>\n"
      "    </Settings>\n    <Components>\n";
  for (const auto& [target, packageName] : components) {
    xml += "      <File name=\"";
    xml += XmlEscaped(target);
    // An empty package name gives a self-closing File element whose text is absent; for example
    // ("$DEST\Readme.txt", "") becomes <File name="$DEST\Readme.txt"/>.
    if (packageName.empty()) {
      xml += "\"/>\n";
    } else {
      xml += "\">";
      xml += XmlEscaped(packageName);
      xml += "</File>\n";
    }
  }
  xml += "    </Components>\n  </product>\n</installer>\n";
  return xml;
}

std::string EnglishTexts() {
  const std::vector<uint8_t> bytes = PackagedFile(BuiltProgram("VESK_SETUP_EXE"), u"SETUP", u"English.lng");
  return std::string(bytes.begin(), bytes.end());
}

// Each picture is read from the SETUP package of the built program, so a made setup shows the same
// wizard images.
std::vector<TPackedFile> WizardPictures() {
  std::vector<TPackedFile> pictures;
  for (const char16_t* name : {u"header.png", u"header_dark.png", u"wizard_light.png", u"wizard_dark.png"}) {
    const std::vector<uint8_t> bytes = PackagedFile(BuiltProgram("VESK_SETUP_EXE"), u"SETUP", name);
    pictures.push_back({name, std::string(bytes.begin(), bytes.end())});
  }
  return pictures;
}

std::u16string MakeSetup(std::u16string_view folder, std::u16string_view fileName, const std::string& script,
                         const std::vector<TPackedFile>& product,
                         const std::vector<TPackedFile>& setupFiles) {
  const std::u16string exe = std::u16string(folder) + std::u16string(fileName);
  // FALSE lets the copy overwrite an earlier made setup of the same name in the folder.
  if (!::CopyFileW(uxl::win::W(BuiltProgram("VESK_SETUP_EXE")), uxl::win::W(exe), FALSE)) {
    ADD_FAILURE() << "cannot copy VeskSetup.exe to " << uxl::text::ToUtf8(exe);
    return exe;
  }
  // Install.xml and English.lng always come first; the caller's setup files follow in their own
  // order.
  std::vector<TPackedFile> setup = {{u"Install.xml", script}, {u"English.lng", EnglishTexts()}};
  setup.insert(setup.end(), setupFiles.begin(), setupFiles.end());
  const std::string setupPackage = Package(setup);
  const std::string productPackage = Package(product);
  // Every language the resource exists under is listed, so that each one is replaced; a version
  // left under another language could otherwise be the one the program loads.
  const std::vector<WORD> setupLanguages = ResourceLanguages(exe, L"SETUP");
  const std::vector<WORD> productLanguages = ResourceLanguages(exe, L"PRODUCT");

  const HANDLE update = ::BeginUpdateResourceW(uxl::win::W(exe), FALSE);
  if (!update) {
    ADD_FAILURE() << "BeginUpdateResourceW failed: " << ::GetLastError();
    return exe;
  }
  // A program lacking either resource gives an empty list, so ok is false and nothing is written.
  bool ok = !setupLanguages.empty() && !productLanguages.empty();
  for (const WORD language : setupLanguages)
    ok = ok &&
         ::UpdateResourceW(update, MAKEINTRESOURCEW(10), L"SETUP", language,
                           const_cast<char*>(setupPackage.data()), static_cast<DWORD>(setupPackage.size()));
  for (const WORD language : productLanguages)
    ok = ok && ::UpdateResourceW(update, MAKEINTRESOURCEW(10), L"PRODUCT", language,
                                 const_cast<char*>(productPackage.data()),
                                 static_cast<DWORD>(productPackage.size()));
  // When any update failed, TRUE discards every pending change, leaving the plain copy of the
  // setup in place, and the test is failed.
  if (!::EndUpdateResourceW(update, ok ? FALSE : TRUE) || !ok)
    ADD_FAILURE() << "cannot replace the packages of " << uxl::text::ToUtf8(exe);
  // The path is returned even after a failure so the caller can go on; the recorded failure
  // already fails the test.
  return exe;
}

// The source gives up its handle, so only this object closes or ends the process.
TStarted::TStarted(TStarted&& other) noexcept : Process(other.Process), Id(other.Id) {
  other.Process = nullptr;
}

// Swapping hands this object's previous process to the source, whose destructor then ends and
// closes it.
TStarted& TStarted::operator=(TStarted&& other) noexcept {
  std::swap(Process, other.Process);
  std::swap(Id, other.Id);
  return *this;
}

TStarted::~TStarted() {
  if (!Process) return;
  // A process still running gets exit code 255 before the handle is closed by the UniqueProcess
  // taking it over.
  if (::WaitForSingleObject(Process, 0) == WAIT_TIMEOUT) ::TerminateProcess(Process, 255);
  const uxl::win::UniqueProcess owned(Process);
}

// The code is widened from DWORD, so every real exit code, even a crash status with the high bit
// set, stays non-negative and only a timeout or a failed query gives -1.
int64_t TStarted::Wait(uint32_t timeoutMs) const {
  if (!Process || ::WaitForSingleObject(Process, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  return ::GetExitCodeProcess(Process, &code) ? code : -1;
}

// Waits up to 30 s after terminating, so a following Wait(0) normally sees the process ended with
// code 255.
void TStarted::Kill() const {
  if (!Process) return;
  ::TerminateProcess(Process, 255);
  ::WaitForSingleObject(Process, 30000);
}

THeldRunLock::THeldRunLock(std::u16string_view product) {
  const std::u16string name = u"Global\\VeskSetup.Run." + std::u16string(product);
  Mutex_ = ::CreateMutexW(nullptr, TRUE, uxl::win::W(name));
}

THeldRunLock::~THeldRunLock() {
  if (!Mutex_) return;
  ::ReleaseMutex(Mutex_);
  const uxl::win::UniqueKernelHandle owned(Mutex_);
}

TStarted Start(std::u16string_view exe, std::u16string_view commandLine, std::u16string_view cwd) {
  // CreateProcessW may write into its command line buffer, so it gets this mutable copy and not
  // the caller's view.
  std::u16string line(commandLine);
  const std::u16string program(exe);
  const std::u16string folder(cwd);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  TStarted started;
  // On failure the returned object holds no handle and converts to false.
  if (!::CreateProcessW(uxl::win::W(program), uxl::win::W(line), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : uxl::win::W(folder), &startup, &info))
    return started;
  // The thread handle is not needed and is closed as this scope ends.
  const uxl::win::UniqueKernelHandle thread(info.hThread);
  started.Process = info.hProcess;
  started.Id = info.dwProcessId;
  return started;
}

int64_t RunWithCommandLine(std::u16string_view exe, std::u16string_view commandLine,
                           std::u16string_view cwd) {
  // A program still running after 120 s makes Wait return -1, and the destructor of program then
  // ends it with code 255.
  const TStarted program = Start(exe, commandLine, cwd);
  return program.Wait(120000);
}

vesk_test::ui::TDialogInfo AnswerBox(const TStarted& program, std::u16string_view button) {
  using namespace std::chrono_literals;
  const HWND box = vesk_test::ui::WaitForDialog(program.Id, 30000ms);
  if (!box) {
    ADD_FAILURE() << "no box";
    return {};
  }
  // Read before the button is pressed, since pressing closes the box.
  const vesk_test::ui::TDialogInfo dialog = vesk_test::ui::ReadDialog(box);
  EXPECT_TRUE(vesk_test::ui::PressButton(box, button)) << "no button " << uxl::text::ToUtf8(button);
  // The next box must not be this one on its way out.
  for (int i = 0; i < 300 && ::IsWindow(box); ++i) ::Sleep(10);
  return dialog;
}

// One deadline counted from this call covers every program together; a program killed at the
// deadline keeps -1 in the result.
std::vector<int64_t> WaitShowingNoWindow(const std::vector<const TStarted*>& programs, uint32_t timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<int64_t> codes(programs.size(), -1);
  std::vector<bool> ended(programs.size(), false);
  for (;;) {
    bool running = false;
    for (size_t i = 0; i < programs.size(); ++i) {
      if (ended[i]) continue;
      const TStarted& program = *programs[i];
      // Only the first window found is reported; Kill then waits for the end, so the Wait(0) below
      // usually records code 255 for it.
      for (const HWND window : vesk_test::ui::TopLevelWindows(program.Id)) {
        ADD_FAILURE() << "run " << i << " showed a window:\n"
                      << vesk_test::ui::FormatDialog(vesk_test::ui::ReadDialog(window));
        program.Kill();
        break;
      }
      // A zero timeout only polls; the whole loop repeats every 20 ms until no program is left
      // running or the deadline passes.
      const int64_t code = program.Wait(0);
      if (code >= 0) {
        ended[i] = true;
        codes[i] = code;
      } else {
        running = true;
      }
    }
    if (!running) return codes;
    if (std::chrono::steady_clock::now() >= deadline) {
      for (size_t i = 0; i < programs.size(); ++i)
        if (!ended[i]) programs[i]->Kill();
      return codes;
    }
    ::Sleep(20);
  }
}

std::u16string FinishFailedWizard(const TStarted& program) {
  using namespace std::chrono_literals;
  namespace ui = vesk_test::ui;
  // Waits up to 30 s for a top-level window of class TInstallerForm belonging to the process.
  const HWND form = ui::WaitForWindow(program.Id, u"TInstallerForm", 30000ms);
  if (!form) {
    ADD_FAILURE() << "no wizard";
    return {};
  }
  // The page shown is the form's one visible page window; its text is its title.
  const auto finished = [&] {
    for (const ui::TControlInfo& c : ui::ListControls(form))
      if (c.Visible && c.ClassName == u"TUXLCustomControl" && ::GetParent(c.Handle) == form &&
          c.Text.starts_with(u"Finished"))
        return true;
    return false;
  };
  // The finish page is polled for up to 120 s, as long as RunWithCommandLine allows a whole run.
  if (!ui::WaitUntil(finished, 120000ms)) {
    ADD_FAILURE() << "the wizard did not reach its finish page";
    return {};
  }
  // Texts are gathered before pressing Enter, while the finish page is still shown.
  std::u16string texts;
  for (const ui::TControlInfo& c : ui::ListControls(form))
    if (c.Visible && !c.Text.empty()) texts += c.Text + u"\n";
  // Keys go to the foreground window, so the form must be brought to front before Enter is sent.
  EXPECT_TRUE(ui::BringToFront(form));
  EXPECT_TRUE(ui::PressKeys(u"Enter"));
  return texts;
}

std::string LogText(std::u16string_view path) {
  const std::vector<uint8_t> bytes = FileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::u16string> FolderEntries(std::u16string_view folder) {
  std::vector<std::u16string> names;
  std::error_code ec;
  // The error_code overload does not throw: a missing or unreadable folder ends the loop at once
  // and gives an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(std::wstring(folder.begin(), folder.end())), ec)) {
    const std::wstring name = entry.path().filename().wstring();
    names.emplace_back(name.begin(), name.end());
  }
  // Sorted so tests can compare with a fixed list regardless of the order the file system returns.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace e2e::faults
