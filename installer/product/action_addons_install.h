#pragma once
// The optional add-on pack of interactive Russian runs: its own installer,
// carried in the setup package and named by "addons.ini", is written to the
// temporary folder and started with the switches of the add-ons page's choices.

#include "installer/core/action.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace uxl {
class TStream;
class TUXLIniFile;
class TUXLStringList;
}  // namespace uxl

namespace installer {

// Format with each "%s" taking the next argument (one without an argument
// stays as written) and "%%" a percent sign: the texts of "addons.ini" and
// of the add-ons page.
std::u16string FormatAddonsText(std::u16string_view format,
                                std::initializer_list<std::u16string_view> arguments);

// The three choices of the add-ons page; all off unless the settings say otherwise.
struct TAddonsOptions {
  bool Viewer = false;
  bool Extensions = false;
  bool Shortcuts = false;

  static TAddonsOptions FromSettings(uxl::TUXLIniFile& settings);
  bool Any() const noexcept { return Viewer || Extensions || Shortcuts; }
};

class TInstallerActionAddonsInstall : public TInstallerAction {
 public:
  static constexpr std::u16string_view ClassName = u"TInstallerActionAddonsInstall";
  static constexpr std::u16string_view DescriptionFile = u"addons.ini";

  // The parameters of the add-on installer: "CL" of Addons with its "%s"
  // replaced by the switches of Options ("P1" when the extensions are not
  // wanted, "P2" for the viewer, "P3" for the shortcuts, each followed by a blank).
  static std::u16string Parameters(const uxl::TUXLStringList& addons, const TAddonsOptions& options);
  // Writes the program "P4" of Addons (from OpenFile) to the temporary folder
  // and opens it with Parameters, without waiting; returns the written path.
  static std::u16string Launch(
      const uxl::TUXLStringList& addons, const TAddonsOptions& options,
      const std::function<std::unique_ptr<uxl::TStream>(std::u16string_view)>& openFile);

  // Nothing when no add-on was chosen; a missing description or program in
  // the packages stops the run, a program that does not start does not.
  void Execute() override;
  void PopulateSummary(TInstallerSummaryBuilder& builder) override;
};

}  // namespace installer
