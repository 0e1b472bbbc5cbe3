/*
 * Sets the destination: a path edit with a browse button, update and backup boxes, portable/normal
 * radio buttons, and warnings plus a space line docked along the bottom. Typing only marks the
 * page undecided and restarts a 300 ms timer. When it fires, DecideTypedPath checks the typed
 * folder and moves the installer's destination only if the folder has no problem. UpdatePage
 * rebuilds the page from the installer's state after every change. A second timer refreshes the
 * space line until the product's size is known.
 */
#include "installer/ui/page_setup.h"

#include "installer/core/destination_facts.h"
#include "installer/core/installer.h"
#include "installer/core/resources.h"
#include "installer/product/product_files.h"
#include "installer/product/product_info_vesk.h"
#include "installer/script/installer_script.h"
#include "uxl/sys/locale.h"
#include "uxl/text/text_utils.h"
#include "uxl/ui/button.h"
#include "uxl/ui/edit.h"
#include "uxl/ui/folder_browser.h"
#include "uxl/ui/label.h"
#include "uxl/ui/validation_label_control.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"

#include <algorithm>

namespace installer {

// Appends the product's folder unless the chosen folder already ends with it, compared without
// case. With product "Prod": "C:\Apps" gives "C:\Apps\Prod\", while "D:\Prod" gives "D:\Prod\".
std::u16string BrowsedDestPath(std::u16string_view folder, std::u16string_view productName) {
  const std::u16string path = uxl::IncludeTrailingPathDelimiter(folder);
  // The last folder's name: between the last two delimiters.
  const std::u16string_view inner = std::u16string_view(path).substr(0, path.size() - 1);
  // Either delimiter counts. A drive root "C:\" leaves "C:" with no delimiter, so "C:" itself is
  // compared.
  const size_t slash = inner.find_last_of(u"\\/");
  const std::u16string_view last = slash == std::u16string_view::npos ? inner : inner.substr(slash + 1);
  if (uxl::sys::SameText(last, productName)) return path;
  return path + std::u16string(productName) + u"\\";
}

// Switching to portable while inside Program Files moves to the default portable folder. Switching
// to normal while still on the default portable folder moves to the default folder. Any other
// folder stays (nullopt).
std::optional<std::u16string> KindSwitchDestPath(const TKindSwitch& change) {
  if (change.Portable && change.DestInProgramFiles) return std::u16string(change.DefaultPortablePath);
  if (!change.Portable && uxl::sys::SameText(change.DestPath, change.DefaultPortablePath))
    return std::u16string(change.DefaultPath);
  return std::nullopt;
}

namespace {

// Timers of the page's window.
constexpr UINT_PTR DecideTimer = 1;  // the pause after the last keystroke
constexpr UINT_PTR SpaceTimer = 2;   // the product's size is not known yet
constexpr UINT TypingPauseMs = 300;
constexpr UINT SpaceRetryMs = 500;

}  // namespace

std::vector<std::u16string_view> SetupWarnings(const TSetupState& state) {
  std::vector<std::u16string_view> keys;
  // A destination problem hides every other warning, giving a single key.
  if (state.Problem != TDestinationProblem::None) return {DestinationProblemKey(state.Problem)};
  if (state.Update) keys.push_back(u"W1");
  if (state.Reinstall) keys.push_back(u"W5");
  if (state.OtherVersionHere) keys.push_back(u"W6");
  if (state.OtherInstallation) keys.push_back(u"W3");
  if (state.SharedFolder) keys.push_back(u"W4");
  // W4N comes after W4 and only when files named like the product already sit in the shared
  // folder.
  if (state.SharedFolder && state.NamedLikeProduct > 0) keys.push_back(u"W4N");
  return keys;
}

TInstallerPageSetup::TInstallerPageSetup() = default;

TInstallerPageSetup::~TInstallerPageSetup() = default;

void TInstallerPageSetup::CreateControls() {
  TInstallerPage::CreateControls();
  CreateHeadingLabel({40, 30, 540, 20}, u"LB1");
  PathEdit_ = &CreateControl<uxl::TUXLEdit>({60, 70, 540, 21}, u"PathEdit");
  PathEdit_->OnChange = [this] { PathEdited(); };
  PathEdit_->SetButton(u"", 100, [this] { Browse(); });
  Update_ = &CreateCheckBox({60, 100, 540, 17}, u"CB1", [this] { OptionsClicked(); });
  Backup_ = &CreateCheckBox({60, 120, 540, 17}, u"CB4", [this] { OptionsClicked(); });
  CreateHeadingLabel({40, 150, 540, 20}, u"LB2");
  Portable_ = &CreateRadioButton({60, 190, 540, 16}, u"CB3", [this] { KindClicked(); });
  // The two kinds are one group: the arrow keys move between them.
  Portable_->SetGroupStart(true);
  CreateLabel({79, 212, 500, 48}, u"CB3Hint", true).SetSecondary(true);
  Normal_ = &CreateRadioButton({60, 248, 540, 16}, u"CB2", [this] { KindClicked(); });
  // The space line stays at the bottom, under the warnings.
  Space_ = &CreateLabel({0, 0, 540, 16}, u"", false);
  Space_->SetAutoSize(true);
  Space_->SetAlign(uxl::TAlign::Bottom, {0, 4, 0, 0});
  // Only the warnings are docked: along the bottom, inside the page's margins.
  SetAlignPadding({40, 20, 40, 20});
}

void TInstallerPageSetup::Localize() {
  TInstallerPage::Localize();
  PathEdit_->SetButtonCaption(Text(u"Browse"));
}

bool TInstallerPageSetup::CanGoNext() {
  // During the typing pause Next stays off until the typed path is decided.
  if (Deciding_ || Problem_ != TDestinationProblem::None) return false;
  // Checks the installer's destination, not the edit, which may still show a rejected path.
  return !Installer->DestPath().empty() && uxl::IsFullFolderPath(Installer->DestPath());
}

LRESULT TInstallerPageSetup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && (wParam == DecideTimer || wParam == SpaceTimer)) {
    ::KillTimer(Handle(), wParam);
    if (wParam == DecideTimer)
      DecideTypedPath();
    else if (!Deciding_)
      UpdatePage();
    return 0;
  }
  return TInstallerPage::WindowProc(message, wParam, lParam);
}

const TDestinationFacts& TInstallerPageSetup::Facts() {
  // The system facts are gathered once. The required bytes are refreshed on each call, because the
  // size becomes known only later.
  if (!Facts_) Facts_ = SystemDestinationFacts(Installer->Resources());
  Facts_->RequiredBytes = RequiredProductBytes(Installer->Resources());
  return *Facts_;
}

void TInstallerPageSetup::Prepare() {
  UpdatePage();
}

void TInstallerPageSetup::Shown() {
  PathEdit_->SetFocus();
}

bool TInstallerPageSetup::OtherInstallation() {
  if (Installer->HasOption(ioUpdate)) return false;
  // The one at the destination has its own warning.
  if (Installer->ProductInfo().GetInstalledVersion() >= 1) return false;
  if (Installer->HasOption(ioPortable)) return false;
  std::u16string path;
  return TProductInfoVesk::FindInstallation(path);
}

void TInstallerPageSetup::UpdatePage() {
  TInstallerProductInfo& product = Installer->ProductInfo();
  const bool update = Installer->HasOption(ioUpdate);
  // Skipped only inside DecideTypedPath, so the user's text, even a rejected one, stays in the
  // edit.
  if (!PathTyping_) {
    // The page's own text is decided here, not after a pause.
    SettingPath_ = true;
    PathEdit_->SetText(Installer->DestPath());
    SettingPath_ = false;
  }
  const TDestinationFacts& facts = Facts();
  // While a typed path waits, the last decided problem stays; DecideTypedPath sets it.
  if (!Deciding_) Problem_ = DestinationProblem(PathEdit_->Text(), facts);
  // Lets the form read CanGoNext again.
  Changed();
  Update_->SetChecked(update);
  Update_->SetVisible(product.CanUpdate());
  Backup_->SetChecked(!Installer->HasOption(ioNoBackup));
  Backup_->SetVisible(update);
  // In an update the kind comes from the installed copy, otherwise from the option. A Program
  // Files destination is never shown as portable.
  const bool installedPortable = update ? product.IsPortableInstalled() : Installer->HasOption(ioPortable);
  const bool portable = installedPortable && !Installer->IsDestInProgramFiles();
  // An update keeps the installed copy's kind, so both radio buttons are disabled.
  Portable_->SetEnabled(!update);
  Portable_->SetChecked(portable);
  Normal_->SetEnabled(!update);
  Normal_->SetChecked(!portable);

  // Warnings are rebuilt on every call: the old controls are removed and new ones docked.
  for (uxl::TUXLValidationLabelControl* warning : Warnings_) Remove(*warning);
  Warnings_.clear();
  const int32_t installed = product.GetInstalledVersion();
  // Installed at the destination outside an update: the same version is a reinstall (W5), another
  // version gives W6.
  const bool here = !update && installed >= 1;
  const bool reinstall = here && installed == product.GetVersionId();
  const bool shared = !update && product.IsDestShared();
  // The positional order must match TSetupState's members. Files named like the product are
  // counted only for a shared folder, since the count reads the disk.
  const auto keys = SetupWarnings({update, OtherInstallation(), shared, reinstall, here && !reinstall,
                                   Problem_, shared ? static_cast<int>(NamedLikeProduct().size()) : 0});
  for (const auto key : keys) {
    auto& warning = CreateControl<uxl::TUXLValidationLabelControl>({0, 0, 540, 16}, u"");
    warning.SetFont(8, true);
    warning.SetCaption(WarningText(key));
    warning.SetAlign(uxl::TAlign::Bottom, {0, 4, 0, 0});
    Warnings_.push_back(&warning);
  }
  UpdateSpace(facts);
  Realign();
}

// Files the product would write that already exist at the destination: its config file, then each
// component of the current language family. Only paths under the destination are kept, and
// duplicates are dropped without regard to case.
std::vector<std::u16string> TInstallerPageSetup::NamedLikeProduct() {
  TInstallerResources& resources = Installer->Resources();
  const std::u16string& dest = Installer->DestPath();
  std::vector<std::u16string> named;
  // No destination, no files.
  if (dest.empty()) return named;
  std::vector<std::u16string> targets = {dest + std::u16string(product_files::ConfigFile)};
  const TInstallerScriptGroup& components = resources.Script().Components;
  const std::u16string family = resources.GetLanguageFamily();
  for (int i = 0; i < components.Count(); ++i)
    if (components.Items(i)->MatchesLangFamily(family))
      targets.push_back(resources.ExpandPath(components.Items(i)->Name));
  for (const auto& target : targets)
    if (uxl::sys::StartsText(target, dest) && uxl::FileExists(target) &&
        std::none_of(named.begin(), named.end(),
                     [&](const auto& n) { return uxl::sys::SameText(n, target); }))
      named.push_back(target);
  return named;
}

std::u16string TInstallerPageSetup::WarningText(std::u16string_view key) {
  // A key beginning "Dest" is a destination problem; its text names the path typed.
  if (key.starts_with(u"Dest"))
    return DestinationProblemText(Installer->Resources(), Problem_, PathEdit_->Text());
  TInstallerProductInfo& product = Installer->ProductInfo();
  std::u16string text = Text(key);
  if (key == u"W4N") {
    const std::vector<std::u16string> named = NamedLikeProduct();
    // %1 is the count and %2 the first file relative to the destination. With destination "D:\X\"
    // and file "D:\X\a.ini", %2 is "a.ini".
    text = uxl::ReplaceText(text, u"%1", uxl::IntToStr(static_cast<int64_t>(named.size())), false);
    const std::u16string& dest = Installer->DestPath();
    return uxl::ReplaceText(text, u"%2", named.empty() ? u"" : named.front().substr(dest.size()), false);
  }
  // The other warnings get the installed version as %1 and this package's version as %2.
  text = uxl::ReplaceText(text, u"%1", product.GetInstalledVersionText(), false);
  return uxl::ReplaceText(text, u"%2", VersionIdText(product.GetVersionId()), false);
}

void TInstallerPageSetup::UpdateSpace(const TDestinationFacts& facts) {
  // What the product takes and what the drive of the folder typed has free.
  const std::u16string folder = PathEdit_->Text();
  // Free space is shown only when the folder has no problem or merely lacks space, the cases where
  // its drive can be asked.
  const bool known = Problem_ == TDestinationProblem::None || Problem_ == TDestinationProblem::NotEnoughSpace;
  const std::optional<uint64_t> free = known ? FreeBytesFor(folder) : std::nullopt;
  std::u16string text;
  if (free) {
    // While the size is 0, "SpaceFree" is used; %2 is still replaced for either text.
    text = Text(facts.RequiredBytes > 0 ? u"Space" : u"SpaceFree");
    // The drive of the folder, e.g. "C:" for "C:\Apps".
    text = uxl::ReplaceText(text, u"%1", uxl::ExtractFileDrive(uxl::IncludeTrailingPathDelimiter(folder)),
                            false);
    text = uxl::ReplaceText(text, u"%2", FormatByteSize(facts.RequiredBytes), false);
    text = uxl::ReplaceText(text, u"%3", FormatByteSize(*free), false);
  }
  Space_->SetCaption(text);
  Space_->SetVisible(!text.empty());
  // The product's size comes once its package is unpacked.
  if (facts.RequiredBytes == 0 && !Installer->Resources().ProductDone())
    ::SetTimer(Handle(), SpaceTimer, SpaceRetryMs, nullptr);
}

void TInstallerPageSetup::PathEdited() {
  // The page's own SetText is not a keystroke.
  if (SettingPath_) return;
  // Each keystroke only restarts the pause; Next waits for the decision.
  Deciding_ = true;
  ::SetTimer(Handle(), DecideTimer, TypingPauseMs, nullptr);
  Changed();
}

void TInstallerPageSetup::DecideTypedPath() {
  // The edit keeps what the user typed; only the destination follows it,
  // and only to a folder the rule accepts.
  Deciding_ = false;
  PathTyping_ = true;
  // Restores PathTyping_ on an exception, so later UpdatePage calls rewrite the edit again.
  try {
    const std::u16string typed = PathEdit_->Text();
    Problem_ = DestinationProblem(typed, Facts());
    // A rejected path leaves the destination as it was, while the edit keeps the text and the
    // warning shows.
    if (Problem_ == TDestinationProblem::None && typed != Installer->DestPath())
      Installer->SetDestPath(typed);
    UpdatePage();
  } catch (...) {
    PathTyping_ = false;
    throw;
  }
  PathTyping_ = false;
}

void TInstallerPageSetup::SetPath(const std::u16string& path) {
  // The same path does nothing, not even a rebuild.
  if (path == Installer->DestPath()) return;
  Installer->SetDestPath(path);
  UpdatePage();
}

void TInstallerPageSetup::Browse() {
  uxl::TUXLShellFolderBrowser browser;
  browser.Folder = Installer->DestPath();
  // Cancel leaves everything as it was.
  if (!browser.Execute(Handle())) return;
  SetPath(BrowsedDestPath(browser.Folder, Installer->ProductInfo().GetName()));
}

void TInstallerPageSetup::OptionsClicked() {
  // The options follow the boxes; the rebuild then shows the backup box only for an update.
  Installer->SetOption(ioNoBackup, !Backup_->Checked());
  Installer->SetOption(ioUpdate, Update_->Checked());
  UpdatePage();
}

void TInstallerPageSetup::KindClicked() {
  TInstallerProductInfo& product = Installer->ProductInfo();
  const bool portable = Portable_->Checked();
  const std::u16string dest = Installer->DestPath();
  const std::u16string defaultPath = product.GetDefaultPath();
  const std::u16string portablePath = product.GetDefaultPortablePath();
  // Uses the destination from before the switch, and whether that destination lies in Program
  // Files.
  if (const auto moved =
          KindSwitchDestPath({portable, Installer->IsDestInProgramFiles(), dest, defaultPath, portablePath}))
    Installer->SetDestPath(*moved);
  // The option is set after the move, so UpdatePage sees the new destination and kind together.
  Installer->SetOption(ioPortable, portable);
  UpdatePage();
}

}  // namespace installer
