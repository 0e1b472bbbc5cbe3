// vesk_bench_phases.exe [SWITCHES]: the silent run of the shipped program,
// step by step, with the time since the process was created at each step:
// the installer object made, the language loaded, every status text and
// action the worker reports, the end of the run and of the finish actions.
// Prints one line per step,
//   <ms> <what>
// and the count of progress notifications. Bench-only: the shipped program
// carries no timing.

#include "bench/win32/bench_clock.h"
#include "installer/core/installer.h"
#include "installer/core/notify.h"
#include "installer/core/resources.h"
#include "installer/package/reader.h"
#include "installer/package/view_stream.h"
#include "installer/product/product_module.h"
#include "installer/script/installer_script.h"
#include "uxl/crypto/crc32.h"
#include "uxl/crypto/rc4.h"
#include "uxl/sys/win32/win.h"
#include "uxl/text/utf.h"
#include "uxl/utils/command_line.h"
#include "uxl/utils/win32/common.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>
#include "uxl/utils/exception.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vesk_bench::FileTimeMs;
using vesk_bench::NowMs;

class TTimeline : public installer::IInstallerNotify {
 public:
  explicit TTimeline(double origin) : Origin_(origin) {}
  // Any thread.
  void Mark(std::string what) {
    const double at = NowMs() - Origin_;
    std::lock_guard<std::mutex> lock(Lock_);
    Steps_.push_back({at, std::move(what)});
  }
  void Notify(uint32_t kind, intptr_t param) override {
    if (kind == installer::NotifyStatusText) {
      Mark("status \"" + uxl::text::ToUtf8(*reinterpret_cast<const std::u16string*>(param)) + "\"");
    } else if (kind == installer::NotifyProgress) {
      ++Progress_;
      // The overall figure moves when an action begins or ends.
      const int overall = static_cast<int>(param >> 16);
      if (overall != Overall_) Mark("overall " + std::to_string(overall) + "%");
      Overall_ = overall;
    } else if (kind == installer::NotifyRepaint) {
      ++Repaint_;
    }
  }
  void Print() {
    std::sort(Steps_.begin(), Steps_.end());
    for (const auto& [at, what] : Steps_) std::printf("%9.1f %s\n", at, what.c_str());
    std::printf("progress notifications: %d, repaints: %d\n", Progress_, Repaint_);
  }

 private:
  double Origin_;
  std::mutex Lock_;
  std::vector<std::pair<double, std::string>> Steps_;
  int Progress_ = 0;
  int Repaint_ = 0;
  int Overall_ = -1;
};

// The parts of the start-up, each timed alone after the run.
void TimeStartupParts() {
  const HMODULE self = ::GetModuleHandleW(nullptr);
  double t = NowMs();
  auto lap = [&t](const char* what) {
    const double now = NowMs();
    std::printf("  part %-44s %8.1f ms\n", what, now - t);
    t = NowMs();
  };
  {
    auto window = uxl::CreateUtilityWindow(u"VeskBenchProbe", u"", true,
                                           [](UINT, WPARAM, LPARAM, LRESULT&) { return false; });
    lap("the first window of the process");
  }
  static_cast<void>(uxl::GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
  lap("the first special folder");
  static_cast<void>(uxl::GetSpecialFolder(CSIDL_PROGRAM_FILES));
  static_cast<void>(uxl::GetSpecialFolder(CSIDL_COMMON_PROGRAMS));
  lap("two more special folders");
  installer::TSetupPackageReader setup(self, u"SETUP");
  lap("open the setup package");
  installer::TSetupPackageReader product(self, u"PRODUCT");
  lap("open the product package (decode, CRC, table)");
  std::unique_ptr<uxl::TStream> xml;
  if (!product.Extract(u"Install.xml", xml) && !setup.Extract(u"Install.xml", xml)) return;
  installer::TInstallerScript script;
  script.LoadFromStream(*xml);
  lap("parse Install.xml");
  HRSRC info = ::FindResourceW(self, L"PRODUCT", RT_RCDATA);
  const size_t packed = ::SizeofResource(self, info);
  std::vector<uint8_t> bytes(64 * 1048576);
  lap("allocate and zero 64 MiB");
  uxl::TRC4State cipher;
  const uint8_t key[4] = {1, 2, 3, 4};
  uxl::TRC4::Initialize(cipher, key, sizeof key);
  uxl::TRC4::Crypt(cipher, bytes.data(), bytes.data(), packed);
  lap("RC4 over the packed size");
  static_cast<void>(uxl::CRC32(bytes.data(), bytes.size()));
  lap("CRC-32 over 64 MiB");
}

}  // namespace

int wmain() {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  installer::LinkProductModule();
  FILETIME created, exited, kernel, user;
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  TTimeline timeline(FileTimeMs(created));
  timeline.Mark("main");
  // /PARTS: the parts of the start-up alone, in a process that has done nothing else.
  if (uxl::TUXLCommandLineProcessor::HasSwitch(uxl::TUXLCommandLineProcessor::GetParams(), u"PARTS")) {
    TimeStartupParts();
    return 0;
  }
  try {
    auto object = std::make_unique<installer::TInstaller>(uxl::TUXLCommandLineProcessor::GetParams());
    timeline.Mark("installer object made");
    // The product package unpacks beside the run: when it is ready.
    std::jthread unpacked([&timeline, &object] {
      try {
        object->Resources().WaitForProduct();
        timeline.Mark("product package unpacked");
      } catch (...) {
        timeline.Mark("product package failed");
      }
    });
    object->Resources().LoadLanguage(u"English.lng");
    object->AddListener(&timeline);
    timeline.Mark("language loaded, worker starts");
    object->Start(true);
    timeline.Mark("worker ended");
    unpacked.join();
    object->RunFinishActions([](std::u16string_view, std::u16string_view) { return true; });
    timeline.Mark("finish actions done");
    // The extraction's own work per file, without the disk.
    const installer::TInstallerScriptGroup& components = object->Resources().Script().Components;
    size_t bytes = 0;
    for (int i = 0; i < components.Count(); ++i) {
      const std::u16string target = object->Resources().ExpandPath(components.Items(i)->Name);
      bytes +=
          target.size() +
          static_cast<size_t>(object->Resources().OpenFileView(components.Items(i)->TargetName())->GetSize());
    }
    timeline.Mark("paths and views of " + std::to_string(components.Count()) + " files again (" +
                  std::to_string(bytes) + ")");
    object->RemoveListener(&timeline);
    object.reset();
    timeline.Mark("installer object freed");
  } catch (const uxl::Exception& e) {
    std::fprintf(stderr, "vesk_bench_phases: %s\n", uxl::text::ToUtf8(e.Message()).c_str());
    return 1;
  }
  timeline.Print();
  std::fflush(stdout);
  return 0;
}
