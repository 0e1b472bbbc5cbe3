/*
 * Holds a borrowed image pointer and a fit mode, repainting after each change; Paint asks
 * ImageRect where the image goes in the client area and lets the image draw itself there. Its
 * accessible object reports a read-only graphic named by the caption.
 */
#include "uxl/ui/image_view.h"

#include <cstdint>

namespace uxl {

namespace {

class TImageAccessible final : public TUXLAccessible {
 public:
  // The caption is read at each query, so the name follows later caption changes.
  explicit TImageAccessible(TUXLImageView* view) : TUXLAccessible(view->Handle()), View_(view) {}

 protected:
  long Role(long) override { return ROLE_SYSTEM_GRAPHIC; }
  std::u16string Name(long) override { return View_->Caption(); }
  long State(long) override { return STATE_SYSTEM_READONLY; }

 private:
  TUXLImageView* View_;
};

}  // namespace

TUXLImageView::~TUXLImageView() {
  DestroyHandle();
}

void TUXLImageView::Create(HWND parent, const RECT& bounds, UINT_PTR id) {
  CreateControl(u"TUXLImageView", parent, bounds, id, 0);
}

void TUXLImageView::SetImage(const TUXLImage* image) {
  Image_ = image;
  Invalidate();
}

void TUXLImageView::SetFit(TFit fit) {
  Fit_ = fit;
  Invalidate();
}

RECT TUXLImageView::ImageRect(SIZE image, SIZE client, TFit fit) noexcept {
  // Stretch, or an image with no area, fills the whole client area.
  if (fit == TFit::Stretch || image.cx <= 0 || image.cy <= 0) return {0, 0, client.cx, client.cy};
  // The largest size of the image's proportions that fits, centred.
  int width = client.cx;
  // The width is fitted first, the height only when that is too tall: 200×100 into 100×100 gives
  // 100×50 at top 25; int64_t keeps the product from overflowing.
  int height = static_cast<int>(static_cast<int64_t>(image.cy) * client.cx / image.cx);
  if (height > client.cy) {
    height = client.cy;
    width = static_cast<int>(static_cast<int64_t>(image.cx) * client.cy / image.cy);
  }
  const int left = (client.cx - width) / 2, top = (client.cy - height) / 2;
  return {left, top, left + width, top + height};
}

void TUXLImageView::Paint(HDC dc, const RECT& client) {
  if (!Image_) return;
  Image_->Draw(dc, ImageRect({Image_->Width(), Image_->Height()}, {client.right, client.bottom}, Fit_));
}

TUXLAccessible* TUXLImageView::MakeAccessible() {
  return new TImageAccessible(this);
}

}  // namespace uxl
