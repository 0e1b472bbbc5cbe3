#pragma once
// The licence's viewer: the system's rich edit control, read-only, showing
// RTF. A stand-in until the toolkit's rich viewer takes its place.

#include "uxl/ui/control.h"

#include <cstdint>
#include <vector>

namespace installer {

class TInstallerLicenseViewer : public uxl::TUXLControl {
 public:
  bool HasCaption() const noexcept override { return false; }
  // Replaces the text by the RTF bytes (nothing for none).
  void LoadRtf(const std::vector<uint8_t>& rtf);

 protected:
  TWindowSpec WindowSpec() const override;
  void HandleCreated() override;

 private:
  std::vector<uint8_t> Rtf_;
};

}  // namespace installer
