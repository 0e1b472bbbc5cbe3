#pragma once
// An image on a form: a TUXLImage drawn with its alpha on the palette's
// background, stretched with filtering into the control or kept in its
// proportions and centred. Screen readers see a graphic named by the caption
// (the image's description).
//
//   TUXLImageView side;
//   side.Create(page, {0, 0, 164, 314});
//   side.SetImage(SideImage.get());  // not owned
//   side.SetCaption(u"Vesk");

#include "uxl/ui/image.h"
#include "uxl/ui/painted_control.h"

namespace uxl {

class TUXLImageView : public TUXLPaintedControl {
 public:
  enum class TFit { Stretch, Proportional };

  ~TUXLImageView() override;

  void Create(HWND parent, const RECT& bounds, UINT_PTR id = 0);

  // The image (not owned: it outlives the view or is replaced first); null
  // shows the background only.
  void SetImage(const TUXLImage* image);
  const TUXLImage* Image() const noexcept { return Image_; }
  void SetFit(TFit fit);

  // Where the image goes in a client area of Client's size.
  static RECT ImageRect(SIZE image, SIZE client, TFit fit) noexcept;

 protected:
  void Paint(HDC dc, const RECT& client) override;
  TUXLAccessible* MakeAccessible() override;

 private:
  const TUXLImage* Image_ = nullptr;
  TFit Fit_ = TFit::Stretch;
};

}  // namespace uxl
