#pragma once
// The toolkit's language window: asks which language the program speaks
// before any other window exists, so it speaks English ("Select Language",
// "OK"). One list of languages with their flags, an OK button and no way
// around it: no Close, no Esc, always on top. A subclass says where the
// languages come from.
//
//   TMyLanguageDialog dialog;
//   dialog.Populate();                        // the list, no window yet
//   if (interactive) dialog.ShowModal();
//   const int chosen = dialog.SelectedIndex();

#include "uxl/mui/language_list.h"
#include "uxl/ui/form.h"

#include <functional>
#include <vector>

namespace uxl {

class TUXLIniFile;

// Where the dialog's controls go at a scale: client size, the combo box (its
// height is the dropped-down list's) and the OK button; pixels of the window.
struct TLanguageDialogLayout {
  SIZE Client;
  RECT Combo;
  RECT Ok;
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
  // Shows the window, centred on the screen and on top of every other, until
  // the user presses OK. Raises the system's error when there is no display.
  void ShowModal();

  const TUXLLanguageList& Languages() const noexcept { return List_; }
  // -1 when nothing is selected, else the index EnumLanguages gave the
  // selected language.
  int SelectedIndex() const noexcept { return List_.SelectedIndex(); }

  HWND ComboBox() const noexcept { return Combo_; }
  HWND OkButton() const noexcept { return Ok_; }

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
  win::UniqueFont Font_;
  win::UniqueImageList Flags_;
  std::vector<int> FlagIndex_;  // per item of the list: its image, -1 for none
  bool Done_ = false;
};

}  // namespace uxl
