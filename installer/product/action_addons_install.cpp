/*
 * Runs the add-on pack step. FromSettings reads three choices from the settings' Common section,
 * and Execute returns when none is set. Otherwise it loads the description strings, and Launch
 * copies the named program from the resources to the temporary folder, then starts it with the
 * switches that Parameters builds through FormatAddonsText. PopulateSummary lists the same choices
 * under the add-ons page's group.
 */
#include "installer/product/action_addons_install.h"

#include "installer/core/resources.h"
#include "installer/core/summary_builder.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/text/file_stream.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/shell.h"

namespace installer {

namespace {

constexpr std::u16string_view Section = u"Common";
constexpr std::u16string_view PageSection = u"PageAddons";

}  // namespace

std::u16string FormatAddonsText(std::u16string_view format,
                                std::initializer_list<std::u16string_view> arguments) {
  std::u16string result;
  auto next = arguments.begin();
  // Each character is copied unless it starts "%%" or an "%s" with an argument left. For example,
  // "a %s %% %s" with {"x"} gives "a x % %s": at the second "%s" no argument remains, so its '%'
  // and 's' are copied one at a time.
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size()) {
      if (format[i + 1] == u'%') {
        result += u'%';
        ++i;
        continue;
      }
      if (format[i + 1] == u's' && next != arguments.end()) {
        result += *next++;
        ++i;
        continue;
      }
    }
    result += format[i];
  }
  return result;
}

TAddonsOptions TAddonsOptions::FromSettings(uxl::TUXLIniFile& settings) {
  TAddonsOptions options;
  options.Viewer = settings.ReadBool(Section, u"AddonsViewer", false);
  options.Extensions = settings.ReadBool(Section, u"AddonsExtensions", false);
  options.Shortcuts = settings.ReadBool(Section, u"AddonsShortcuts", false);
  return options;
}

std::u16string TInstallerActionAddonsInstall::Parameters(const uxl::TUXLStringList& addons,
                                                         const TAddonsOptions& options) {
  std::u16string switches;
  // The pack brings its extensions unless told not to.
  if (!options.Extensions) switches += addons.Values(u"P1") + u" ";
  if (options.Viewer) switches += addons.Values(u"P2") + u" ";
  if (options.Shortcuts) switches += addons.Values(u"P3") + u" ";
  // Each chosen switch adds a trailing blank, and all of them fill CL's first "%s". For example,
  // Viewer alone with Extensions off gives P1's value, a blank, P2's value, a blank.
  return FormatAddonsText(addons.Values(u"CL"), {switches});
}

std::u16string TInstallerActionAddonsInstall::Launch(
    const uxl::TUXLStringList& addons, const TAddonsOptions& options,
    const std::function<std::unique_ptr<uxl::TStream>(std::u16string_view)>& openFile) {
  const std::u16string name = addons.Values(u"P4");
  const std::unique_ptr<uxl::TStream> source = openFile(name);
  const std::u16string program = uxl::GetTempFolder() + name;
  {
    const auto target = uxl::TUXLFileStream::Create(program);
    target->CopyFrom(*source, 0);
  }
  // The pack installs on its own; the setup neither waits for it nor depends on it.
  static_cast<void>(uxl::ShellOpen(program, Parameters(addons, options)));
  return program;
}

void TInstallerActionAddonsInstall::Execute() {
  const TAddonsOptions options = TAddonsOptions::FromSettings(Settings());
  if (!options.Any()) return;
  const auto addons = Resources().LoadStrings(DescriptionFile);
  Launch(*addons, options, [](std::u16string_view name) { return Resources().OpenFile(name); });
}

void TInstallerActionAddonsInstall::PopulateSummary(TInstallerSummaryBuilder& builder) {
  const TAddonsOptions options = TAddonsOptions::FromSettings(Settings());
  // The group is set even when nothing was chosen, so the page's title appears with no items under
  // it.
  builder.SetGroup(PageSection, u"Title");
  if (options.Viewer) builder.AddItem(PageSection, u"CB1");
  if (options.Extensions) builder.AddItem(PageSection, u"CB2");
  if (options.Shortcuts) builder.AddItem(PageSection, u"CB3");
}

}  // namespace installer
