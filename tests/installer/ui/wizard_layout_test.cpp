// The wizard's geometry and navigation as plain values, without a window:
// the form's rectangles, the progress strip, docking, the layout resource,
// the page list's rules and the Next caption.

#include "installer/core/errors.h"
#include "installer/ui/form_layout.h"
#include "installer/ui/form_resource.h"
#include "installer/ui/page_install.h"
#include "installer/ui/page_list.h"
#include "tests/installer/core/engine_test_support.h"
#include "uxl/ui/control.h"

#include <gtest/gtest.h>

#include <string>

using namespace installer;

namespace {

std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

TEST(WizardLayout, FormRectanglesAtEachScale) {
  struct Case {
    int Dpi;
    RECT Client, Header, Strip, Footer, HeaderText, Page, FullScreenPage;
  };
  const Case cases[] = {
      // 100 %: a normal page spans y 67..436, a full-screen one 0..436.
      {96,
       {0, 0, 640, 480},
       {0, 0, 640, 53},
       {0, 53, 640, 63},
       {0, 436, 640, 480},
       {144, 6, 624, 41},
       {0, 67, 640, 436},
       {0, 0, 640, 436}},
      // 150 %: 53 * 1.5 = 79.5 rounds away from zero to 80.
      {144,
       {0, 0, 960, 720},
       {0, 0, 960, 80},
       {0, 80, 960, 95},
       {0, 654, 960, 720},
       {216, 9, 936, 62},
       {0, 101, 960, 654},
       {0, 0, 960, 654}},
      // 125 %: 44 * 1.25 = 55, 4 * 1.25 = 5.
      {120,
       {0, 0, 800, 600},
       {0, 0, 800, 66},
       {0, 66, 800, 79},
       {0, 545, 800, 600},
       {180, 8, 780, 51},
       {0, 84, 800, 545},
       {0, 0, 800, 545}},
  };
  for (const Case& c : cases) {
    const uxl::TScaleFactor scale = uxl::TScaleFactor::ForDpi(c.Dpi);
    const TInstallerFormRects r = FormRects(c.Client, scale);
    SCOPED_TRACE(c.Dpi);
    EXPECT_EQ(Show(r.Header), Show(c.Header));
    EXPECT_EQ(Show(r.Strip), Show(c.Strip));
    EXPECT_EQ(Show(r.Footer), Show(c.Footer));
    EXPECT_EQ(Show(r.HeaderText), Show(c.HeaderText));
    EXPECT_EQ(Show(PageBounds(r, c.Client, false, scale)), Show(c.Page));
    EXPECT_EQ(Show(PageBounds(r, c.Client, true, scale)), Show(c.FullScreenPage));
  }
}

TEST(WizardLayout, ProgressStripSegmentsDotsAndFill) {
  struct Case {
    int Pages, Dpi, Index, Progress;
    int SegmentWidth, FillRight, Dots;
    RECT Bar;
  };
  const Case cases[] = {
      // 6 pages: 640 / 5 = 128 per segment; the first page: dots only.
      {6, 96, 0, 0, 128, 0, 21, {0, 55, 640, 61}},
      // The install page (index 4) at 50 %: the segments before it solid, half of its own.
      {6, 96, 4, 50, 128, 4 * 128 + 64, 21, {0, 55, 640, 61}},
      // The last page: all solid.
      {6, 96, 5, 0, 128, 640, 21, {0, 55, 640, 61}},
      // 3 pages at 150 %: 960 / 2; the bar 3 in from the strip's edges.
      {3, 144, 1, 50, 480, 480 + 240, 80, {0, 83, 960, 92}},
      // Half a pixel rounds away from zero: 127 * 50 % = 63.5 -> 64.
      {3, 96, 0, 50, 127, 64, 21, {0, 55, 255, 61}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Pages) + " pages, page " + std::to_string(c.Index));
    const uxl::TScaleFactor scale = uxl::TScaleFactor::ForDpi(c.Dpi);
    const RECT strip = FormRects({0, 0, c.Bar.right, 480}, scale).Strip;
    TProgressStrip s;
    s.Calculate(strip, c.Pages, scale);
    EXPECT_EQ(Show(s.Bar), Show(c.Bar));
    EXPECT_EQ(s.SegmentWidth, c.SegmentWidth);
    const TProgressStrip::TParts parts = s.Parts(c.Index, c.Progress);
    EXPECT_EQ(parts.Fill.right, c.FillRight);
    ASSERT_EQ(static_cast<int>(parts.Dots.size()), c.Dots);
    // Dots 3 wide every 6 pixels from the segment's left, whatever the scale.
    const int left = c.Index * c.SegmentWidth;
    EXPECT_EQ(Show(parts.Dots[1]), Show({left + 6, s.Bar.top, left + 9, s.Bar.bottom}));
  }
}

TEST(WizardLayout, StripOfTwoPagesOrFewerKeepsItsSegmentWidth) {
  TProgressStrip s;
  s.Calculate({0, 53, 640, 63}, 2, {});
  EXPECT_EQ(s.SegmentWidth, 0);
  EXPECT_TRUE(s.Parts(1, 50).Dots.empty());
  s.Calculate({0, 53, 640, 63}, 5, {});
  s.Calculate({0, 53, 640, 63}, 1, {});
  EXPECT_EQ(s.SegmentWidth, 160);
  EXPECT_TRUE(s.Parts(-1, 0).Dots.empty());
}

TEST(WizardLayout, DockedControls) {
  // A licence page at 100 %: the accept box docked at the bottom with
  // margins (28, 4, 28, 22), the viewer filling the rest with (28, 22, 28, 4).
  RECT remaining{0, 0, 640, 369};
  const RECT box = uxl::AlignRect(remaining, uxl::TAlign::Bottom, {28, 4, 28, 22}, 16);
  EXPECT_EQ(Show(box), "28,331,612,347");
  EXPECT_EQ(Show(remaining), "0,0,640,327");
  const RECT viewer = uxl::AlignRect(remaining, uxl::TAlign::Client, {28, 22, 28, 4}, 0);
  EXPECT_EQ(Show(viewer), "28,22,612,323");
  // Nothing is left: a further control gets an empty rectangle, never a negative one.
  const RECT none = uxl::AlignRect(remaining, uxl::TAlign::Client, {10, 10, 10, 10}, 0);
  EXPECT_LE(none.top, none.bottom);
  EXPECT_LE(none.left, none.right);
  // An undocked control leaves the rest alone.
  RECT rest{0, 0, 100, 100};
  uxl::AlignRect(rest, uxl::TAlign::None, {}, 20);
  EXPECT_EQ(Show(rest), "0,0,100,100");
}

TEST(WizardLayout, FormLayoutResourceText) {
  const TInstallerFormLayout layout = ParseFormLayout(
      u"[Form]\r\nClientWidth=700\r\nClientHeight=500\r\n[lbVerInfo]\r\nBounds=12,447,257,25\r\n"
      u"[bBack]\r\nBounds= 384, 447, 121, 25\r\n[bNext]\r\nBounds=511,447,121,25\r\n"
      u"[bCancel]\r\nBounds=580,447,100,25\r\n");
  EXPECT_EQ(layout.ClientSize.cx, 700);
  EXPECT_EQ(layout.ClientSize.cy, 500);
  EXPECT_EQ(layout.FontSize, 8);
  EXPECT_EQ(Show(layout.Back), "384,447,121,25");
  EXPECT_EQ(Show(layout.Cancel), "580,447,100,25");

  const char16_t* damaged[] = {
      u"",  // nothing
      u"[Form]\nClientWidth=640\n[lbVerInfo]\nBounds=1,1,1,1\n[bBack]\nBounds=1,1,1,1\n[bNext]\nBounds=1,1,1,"
      u"1",
      u"[Form]\nClientWidth=640\nClientHeight=480\n[bBack]\nBounds=1,1,1,1\n[bNext]\nBounds=1,1,1,1",
      u"[Form]\nClientWidth=640\nClientHeight=480\n[lbVerInfo]\nBounds=1,1,1\n[bBack]\nBounds=1,1,1,1\n"
      u"[bNext]\nBounds=1,1,1,1",
      // A button outside the window.
      u"[Form]\nClientWidth=640\nClientHeight=480\n[lbVerInfo]\nBounds=1,1,1,1\n[bBack]\nBounds=600,1,121,"
      u"25\n"
      u"[bNext]\nBounds=1,1,1,1",
      u"[Form]\nClientWidth=x\nClientHeight=480",
      // No Cancel button.
      u"[Form]\nClientWidth=640\nClientHeight=480\n[lbVerInfo]\nBounds=1,1,1,1\n[bBack]\nBounds=1,1,1,1\n"
      u"[bNext]\nBounds=1,1,1,1",
  };
  for (size_t i = 0; i < std::size(damaged); ++i)
    EXPECT_THROW(ParseFormLayout(damaged[i]), EInstallerGeneralError) << "case " << i;
}

// The footer of the shipped layout at every scale: Back and Next side by
// side, Cancel apart at the right, none over another or over the version,
// all inside the footer, and the same order for the keyboard as for the eye.
TEST(WizardLayout, ShippedFooterAtEachScale) {
  const TInstallerFormLayout layout = LoadFormLayout();
  for (const int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE(dpi);
    const uxl::TScaleFactor scale = uxl::TScaleFactor::ForDpi(dpi);
    // Bounds are left, top, width, height; the form scales each number.
    const auto place = [&](const RECT& bounds) {
      const RECT r = scale.Apply(bounds);
      return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
    };
    const RECT client{0, 0, scale.Apply(layout.ClientSize.cx), scale.Apply(layout.ClientSize.cy)};
    const RECT footer = FormRects(client, scale).Footer;
    const RECT version = place(layout.VerInfo), back = place(layout.Back), next = place(layout.Next),
               cancel = place(layout.Cancel);
    for (const RECT& r : {version, back, next, cancel}) {
      EXPECT_GE(r.left, footer.left) << Show(r);
      EXPECT_GE(r.top, footer.top) << Show(r);
      EXPECT_LE(r.right, footer.right) << Show(r);
      EXPECT_LE(r.bottom, footer.bottom) << Show(r);
    }
    EXPECT_LT(version.right, back.left);
    EXPECT_LT(back.right, next.left);
    // Cancel stands apart from the pair that walks the pages.
    EXPECT_GT(cancel.left - next.right, next.left - back.right);
    EXPECT_EQ(back.top, next.top);
    EXPECT_EQ(next.top, cancel.top);
  }
}

// A page whose answers the test sets.
class TTestPage : public TInstallerCustomPage {
 public:
  bool Available = true;
  bool Next = true;
  bool Back = true;
  bool IsAvailable() override { return Available; }
  bool CanGoNext() override { return Next; }
  bool CanGoBack() override { return Back; }
};

TEST(WizardNavigation, SkipsUnavailablePagesBothWays) {
  TInstallerPageList list;
  auto& a = static_cast<TTestPage&>(list.Add(std::make_unique<TTestPage>()));
  auto& b = static_cast<TTestPage&>(list.Add(std::make_unique<TTestPage>()));
  auto& c = static_cast<TTestPage&>(list.Add(std::make_unique<TTestPage>()));
  TTestPage stranger;

  b.Available = false;
  EXPECT_EQ(list.GetNextPage(&a), &c);
  EXPECT_EQ(list.GetPrevPage(&c), &a);
  b.Available = true;
  EXPECT_EQ(list.GetNextPage(&a), &b);
  // A page not in the list: the first available page follows it.
  a.Available = false;
  EXPECT_EQ(list.GetNextPage(&stranger), &b);
  EXPECT_EQ(list.GetPrevPage(&stranger), nullptr);
  a.Available = true;

  struct Case {
    TTestPage* Page;
    bool PageNext, PageBack;
    bool ListNext, ListBack;
  };
  const Case cases[] = {
      {&a, true, true, true, false},  // nothing before the first page
      {&b, true, true, true, true},
      {&b, false, false, false, false},  // the page refuses
      {&c, true, true, false, true},     // the page would, but nothing follows
  };
  for (const Case& k : cases) {
    k.Page->Next = k.PageNext;
    k.Page->Back = k.PageBack;
    EXPECT_EQ(list.CanGoNext(k.Page), k.ListNext) << list.IndexOf(k.Page);
    EXPECT_EQ(list.CanGoBack(k.Page), k.ListBack) << list.IndexOf(k.Page);
    k.Page->Next = k.Page->Back = true;
  }
  EXPECT_FALSE(list.CanGoNext(nullptr));
  EXPECT_FALSE(list.CanGoBack(nullptr));
}

class WizardPages : public engine_test::TEngineTest {};

TEST_F(WizardPages, NextCaptionComesFromTheFollowingPage) {
  Make();
  TTestPage plain;
  TInstallerPageInstall install;
  TInstallerPageUninstall uninstall;
  EXPECT_EQ(NextCaptionKey(nullptr), u"bFinish");
  EXPECT_EQ(NextCaptionKey(&plain), u"bNext");
  EXPECT_EQ(NextCaptionKey(&install), u"bInstall");
  // The uninstall page is an install page too.
  EXPECT_EQ(NextCaptionKey(&uninstall), u"bUninstall");
}

TEST_F(WizardPages, PageNamesAndTextsComeFromTheClassName) {
  Make();
  TInstallerPageList list;
  TInstallerCustomPage& page = list.AddPage(TInstallerPageClass::Of<TInstallerPageUninstall>());
  EXPECT_EQ(page.Name(), u"PageUninstall");
  EXPECT_EQ(page.Title, u"Uninstalling");
}

TEST(WizardLocalize, NamedControlsDepthFirstUnnamedKeepTheirText) {
  struct TLeaf : uxl::TUXLControl {
    TWindowKind WindowKind() const override { return {L"STATIC", 0}; }
  };
  struct TBar : TLeaf {
    bool HasCaption() const noexcept override { return false; }
  };
  uxl::TUXLCustomControl root;
  root.SetName(u"PageSetup");
  auto& named = root.Add<TLeaf>();
  named.SetName(u"CB1");
  auto& unnamed = root.Add<TLeaf>();
  unnamed.SetCaption(u"given by the page");
  auto& inner = root.Add<uxl::TUXLCustomControl>();
  inner.SetName(u"Group");
  auto& deep = inner.Add<TLeaf>();
  deep.SetName(u"CB2");
  auto& bar = root.Add<TBar>();
  bar.SetName(u"Bar");

  std::u16string visited;
  LocalizeControls(root, [&](std::u16string_view key) {
    visited += std::u16string(key) + u" ";
    return u"PageSetup." + std::u16string(key);
  });
  // Depth first in creation order; the custom controls and the bar have no caption.
  EXPECT_EQ(visited, u"CB1 CB2 ");
  EXPECT_EQ(named.Caption(), u"PageSetup.CB1");
  EXPECT_EQ(deep.Caption(), u"PageSetup.CB2");
  EXPECT_EQ(unnamed.Caption(), u"given by the page");
}

}  // namespace
