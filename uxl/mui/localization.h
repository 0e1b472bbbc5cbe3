#pragma once
// Language files and the library's localization object. A language file is
// an INI file: section "File" describes the language, every other section
// holds the texts of one part of the user interface, one key per text.

#include "uxl/fileformats/ini_file.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

class TStream;

// Told after every load of the localization object, last of all.
class IUXLLocalizationListener {
 public:
  virtual ~IUXLLocalizationListener() = default;
  virtual void LocalizationChanged() = 0;
};
// Told first, before the forms. The bases are virtual so that one listener
// can implement several kinds.
class IUXLLocalizationListener2 : public virtual IUXLLocalizationListener {
 public:
  virtual void LocalizationChanged2() = 0;
};
// Told after the second kind, before the forms.
class IUXLLocalizationListener3 : public virtual IUXLLocalizationListener {
 public:
  virtual void LocalizationChanged3() = 0;
};

// The message the forms receive when the language changed (WM_USER + 101).
constexpr uint32_t LangChangedMessage = 0x0465;

// Facts from section "File" of a language file.
struct TUXLLangInfo {
  std::u16string Author;
  int32_t LangId = 0;
  std::u16string Name;
  int32_t VersionId = 0;
};

class TUXLLocalization : public TUXLIniFile {
 public:
  // Loads FileName from the language folder when it is not empty.
  explicit TUXLLocalization(std::u16string_view fileName = {});

  // Backslash-n pairs in the value come back as CR LF.
  bool TryReadString(std::u16string_view section, std::u16string_view key, std::u16string& value) override;
  // FileName is a plain file name inside the language folder.
  void LoadFromFile(std::u16string_view fileName) override;
  // Also applies "File"/"ANSICP" as the library 8-bit code page and calls LangChanged.
  void LoadFromStream(TStream& stream) override;

  // English fills the gaps of a translation, then the listeners and forms are told.
  void LangChanged();

  // Listeners are not owned; one must be removed before it goes away.
  void AddListener(IUXLLocalizationListener* listener);
  void RemoveListener(IUXLLocalizationListener* listener);

  // Sends LangChangedMessage to the application's forms (main form first, then
  // all forms); installed by the user-interface layer.
  static std::function<void()>& FormBroadcast();

 private:
  bool HasListener(IUXLLocalizationListener* listener) const;

  mutable std::recursive_mutex ListenersLock_;
  std::vector<IUXLLocalizationListener*> Listeners_;
};

// The executable's folder + "Langs" + delimiter unless set otherwise.
std::u16string LangFolder();
void SetLangFolder(std::u16string_view folder);

// The process-wide localization object, created empty on first use.
TUXLLocalization& LangFile();
std::u16string LangGet(std::u16string_view section, std::u16string_view key,
                       std::u16string_view defaultValue = {});
// Item i becomes the text of key "i[<i>]" of Section, or stays when there is none.
void LangApplyToStrings(std::u16string_view section, TUXLStringList& strings);
// Fills Info from section "File" of Ini and Icon from "File"/"Icon" (emptied
// when missing or unreadable); always true.
bool LangGetInfo(TUXLIniFile& ini, TUXLLangInfo& info, TStream& icon);

}  // namespace uxl
