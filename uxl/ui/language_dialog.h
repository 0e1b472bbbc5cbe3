#pragma once
// The toolkit's language window: asks which language the program speaks
// before any other window exists, so it speaks English ("Select Language",
// "OK", "Cancel"). One list of languages with their flags, OK and Cancel;
// Esc and the close box are Cancel. An ordinary window: others may cover it.
// A subclass says where the languages come from.
//
//   TMyLanguageDialog dialog;
//   dialog.Populate();                        // the list, no window yet
//   if (interactive && !dialog.ShowModal()) return;  // the user left
//   const int chosen = dialog.SelectedIndex();

#include "uxl/mui/language_list.h"
#include "uxl/ui/form.h"

#include <functional>
#include <vector>

namespace uxl {

class TUXLIniFile;

// Where the dialog's controls go at a scale: client size, the combo box (its
// height is the dropped-down list's), the OK and Cancel buttons; pixels of
// the window.
struct TLanguageDialogLayout {
  SIZE Client;
  RECT Combo;
  RECT Ok;
  RECT Cancel;
  int IconSize;  // flags are square
};
TLanguageDialogLayout LanguageDialogLayout(TScaleFactor scale) noexcept;

class TUXLCustomLanguageDialog : public TUXLForm {
 public:
  using TLanguageAdder = std::function<void(int index)>;

  TUXLCustomLanguageDialog() = default;
  ~TUXLCustomLanguageDialog() override;

  // Fills the list through EnumLanguages and selects the default; makes no window.
  void Populate();
  // Shows the window, centred on the screen, until the user presses OK
  // (true) or leaves it (Cancel, Esc, the close box: false). Raises the
  // system's error when there is no display.
  bool ShowModal();

  const TUXLLanguageList& Languages() const noexcept { return List_; }
  // -1 when nothing is selected, else the index EnumLanguages gave the
  // selected language.
  int SelectedIndex() const noexcept { return List_.SelectedIndex(); }

  HWND ComboBox() const noexcept { return Combo_; }
  HWND OkButton() const noexcept { return Ok_; }
  HWND CancelButton() const noexcept { return Cancel_; }

 protected:
  // Loads each language file into Ini and calls Adder with its index.
  virtual void EnumLanguages(TUXLIniFile& ini, const TLanguageAdder& adder) = 0;
  // Selects the user's interface language, else English, else the first.
  virtual void SelectDefault();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ScaleChanged() override;
  void ColorSchemeChanged() override;

 private:
  void CreateControls();
  void LoadFontAndFlags();
  void Layout();
  void FillComboBox();
  void DrawItem(const DRAWITEMSTRUCT& item) const;
  void DrawComboFrame() const;
  static LRESULT CALLBACK ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

  TUXLLanguageList List_;
  HWND Combo_ = nullptr;
  HWND ComboInner_ = nullptr;  // the system's combo box inside Combo_
  HWND Ok_ = nullptr;
  HWND Cancel_ = nullptr;
  win::UniqueFont Font_;
  win::UniqueImageList Flags_;
  std::vector<int> FlagIndex_;  // per item of the list: its image, -1 for none
  bool Done_ = false;
  bool Chosen_ = false;  // left with OK
};

}  // namespace uxl
