/*
 * Loads language files from a language folder, turns backslash-n marks into line breaks, sets the
 * library code page from the file, fills untranslated keys from English and tells registered
 * listeners and forms after each stream load.
 */
#include "uxl/mui/localization.h"

#include "uxl/sys/locale.h"
#include "uxl/sys/process.h"
#include "uxl/text/eight_bit.h"
#include "uxl/text/stream.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/path.h"

#include <algorithm>

namespace uxl {

namespace {

std::u16string& LangFolderStore() {
  static std::u16string folder = [] {
    const std::u16string exe = sys::ExeFileName();
    // The host build runs from POSIX paths; keep the delimiter the path uses.
    const size_t p = exe.find_last_of(u"\\/:");
    // For /opt/app/prog the last delimiter found is '/', so the folder ends in '/'; an executable
    // path with no delimiter at all gets a backslash.
    const char16_t delimiter = p != std::u16string::npos && exe[p] == u'/' ? u'/' : u'\\';
    return ExtractFilePath(exe) + u"Langs" + delimiter;
  }();
  return folder;
}

}  // namespace

TUXLLocalization::TUXLLocalization(std::u16string_view fileName) : TUXLIniFile() {
  // Loaded here rather than by the base constructor so that the language
  // folder and the language-change steps apply.
  if (!fileName.empty()) LoadFromFile(fileName);
}

bool TUXLLocalization::TryReadString(std::u16string_view section, std::u16string_view key,
                                     std::u16string& value) {
  if (!TUXLIniFile::TryReadString(section, key, value)) return false;
  // Values without the mark are returned as read, with no replacement pass.
  if (value.find(u"\\n") != std::u16string::npos) value = ReplaceLineBreakMarks(value);
  return true;
}

void TUXLLocalization::LoadFromFile(std::u16string_view fileName) {
  // The folder is joined to the name as is, so a folder set by SetLangFolder needs its trailing
  // delimiter.
  TUXLIniFile::LoadFromFile(LangFolder() + std::u16string(fileName));
}

void TUXLLocalization::LoadFromStream(TStream& stream) {
  TUXLIniFile::LoadFromStream(stream);
  // A negative code page means nothing; it counts like an absent one.
  const int32_t codePage = ReadInteger(u"File", u"ANSICP", 0);
  SetLibraryCodePage(codePage > 0 ? static_cast<uint32_t>(codePage) : 0);
  LangChanged();
}

void TUXLLocalization::LangChanged() {
  const std::u16string name = ExtractFileName(FileName());
  // English.lng and Russian.lng are loaded without the English merge; every other language gets
  // the English keys it lacks.
  if (!sys::SameText(name, u"English.lng") && !sys::SameText(name, u"Russian.lng"))
    Merge(LangFolder() + u"English.lng", false);

  // The recursive lock is held through all callbacks, so a listener on this thread may add or
  // remove listeners; one added during the walk is first told on the next change.
  std::lock_guard<std::recursive_mutex> lock(ListenersLock_);
  // Walked over a copy: a listener that removes itself (or another) during
  // the walk neither shifts the others past the walk nor is called afterwards.
  const std::vector<IUXLLocalizationListener*> snapshot = Listeners_;
  for (IUXLLocalizationListener* l : snapshot)
    if (auto* l2 = dynamic_cast<IUXLLocalizationListener2*>(l); l2 && HasListener(l))
      l2->LocalizationChanged2();
  for (IUXLLocalizationListener* l : snapshot)
    if (auto* l3 = dynamic_cast<IUXLLocalizationListener3*>(l); l3 && HasListener(l))
      l3->LocalizationChanged3();
  // An empty broadcast, as before the user-interface layer installs one, is skipped.
  if (const auto& broadcast = FormBroadcast()) broadcast();
  for (IUXLLocalizationListener* l : snapshot)
    if (HasListener(l)) l->LocalizationChanged();
}

void TUXLLocalization::AddListener(IUXLLocalizationListener* listener) {
  if (!listener) return;
  std::lock_guard<std::recursive_mutex> lock(ListenersLock_);
  // Null and already registered listeners are ignored, so each listener is told at most once per
  // change.
  if (!HasListener(listener)) Listeners_.push_back(listener);
}

void TUXLLocalization::RemoveListener(IUXLLocalizationListener* listener) {
  std::lock_guard<std::recursive_mutex> lock(ListenersLock_);
  Listeners_.erase(std::remove(Listeners_.begin(), Listeners_.end(), listener), Listeners_.end());
}

bool TUXLLocalization::HasListener(IUXLLocalizationListener* listener) const {
  std::lock_guard<std::recursive_mutex> lock(ListenersLock_);
  return std::find(Listeners_.begin(), Listeners_.end(), listener) != Listeners_.end();
}

std::function<void()>& TUXLLocalization::FormBroadcast() {
  // Empty until assigned; shared by every localization object.
  static std::function<void()> broadcast;
  return broadcast;
}

std::u16string LangFolder() {
  return LangFolderStore();
}

void SetLangFolder(std::u16string_view folder) {
  // Later LoadFromFile calls use it; files already loaded stay as they are.
  LangFolderStore() = folder;
}

TUXLLocalization& LangFile() {
  // Built on the first call and kept for the life of the process.
  static TUXLLocalization file;
  return file;
}

std::u16string LangGet(std::u16string_view section, std::u16string_view key,
                       std::u16string_view defaultValue) {
  return LangFile().ReadString(section, key, defaultValue);
}

void LangApplyToStrings(std::u16string_view section, TUXLStringList& strings) {
  TUXLLocalization& lang = LangFile();
  strings.BeginUpdate();
  try {
    for (int i = 0; i < strings.Count(); ++i)
      strings.SetStrings(i, lang.ReadString(section, u"i[" + IntToStr(i) + u"]", strings.Strings(i)));
  } catch (...) {
    // EndUpdate runs on both the normal and the throwing path, so BeginUpdate is always balanced.
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
}

bool LangGetInfo(TUXLIniFile& ini, TUXLLangInfo& info, TStream& icon) {
  info.Author = ini.ReadString(u"File", u"Author");
  info.LangId = ini.ReadInteger(u"File", u"LangId", 0);
  info.Name = ini.ReadString(u"File", u"Name");
  info.VersionId = ini.ReadInteger(u"File", u"VersionId", 0);
  // Emptied and rewound first, so the icon bytes start at offset 0 whatever the stream held.
  icon.SetSize(0);
  icon.SetPosition(0);
  if (!ini.ReadStream(u"File", u"Icon", icon)) icon.SetSize(0);
  return true;
}

}  // namespace uxl
