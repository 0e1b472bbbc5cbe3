#pragma once
// A text label: the system's static control, on its parent's background,
// in its own font colour; word-wrapped or on one line.

#include "uxl/ui/control.h"

namespace uxl {

class TUXLLabel : public TUXLControl {
 public:
  bool WordWrap() const noexcept { return WordWrap_; }
  void SetWordWrap(bool wordWrap) { WordWrap_ = wordWrap; }
  // Centred on its line instead of left-aligned.
  void SetCentered(bool centered) { Centered_ = centered; }
  // A docked label is as high as its text.
  void SetAutoSize(bool autoSize) { AutoSize_ = autoSize; }
  int AlignHeight(TScaleFactor scale) const override;
  // Over its parent's background unless that parent clips its children.
  bool Transparent() const noexcept override { return Transparent_; }
  void SetTransparent(bool transparent) { Transparent_ = transparent; }

 protected:
  TWindowKind WindowKind() const override;

 private:
  bool WordWrap_ = false;
  bool Centered_ = false;
  bool AutoSize_ = false;
  bool Transparent_ = true;
};

}  // namespace uxl
