#pragma once
// A multi-line text: the system's edit control, read-only, with a vertical
// scroll bar. Its caption is its text.

#include "uxl/ui/control.h"

namespace uxl {

class TUXLMemo : public TUXLControl {
 public:
  // Localize leaves the text alone: a memo shows data, not a caption.
  bool HasCaption() const noexcept override { return false; }

 protected:
  TWindowKind WindowKind() const override;
};

}  // namespace uxl
