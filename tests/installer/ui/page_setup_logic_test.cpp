// The setup page's decisions as plain values: the destination a browsed
// folder gives, where a switch of the kind moves the destination, and which
// warnings stand at the bottom of the page.

#include "installer/ui/page_setup.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace installer;

namespace {

std::string Utf8(std::u16string_view text) {
  return std::string(text.begin(), text.end());  // the cases are ASCII
}

TEST(SetupPage, BrowsedFolderEndsInTheProductsFolder) {
  struct Case {
    std::u16string_view Folder, Expected;
  };
  const Case cases[] = {
      {u"D:\\Apps\\", u"D:\\Apps\\Vesk\\"},
      {u"D:\\Apps", u"D:\\Apps\\Vesk\\"},
      // Already named like the product, in any case: kept as it is.
      {u"D:\\Apps\\Vesk\\", u"D:\\Apps\\Vesk\\"},
      {u"D:\\Apps\\vESK", u"D:\\Apps\\vESK\\"},
      // A name that only starts or ends like the product is another folder.
      {u"D:\\Vesk2\\", u"D:\\Vesk2\\Vesk\\"},
      {u"D:\\MyVesk\\", u"D:\\MyVesk\\Vesk\\"},
      // A drive's root and a network share.
      {u"E:\\", u"E:\\Vesk\\"},
      {u"\\\\server\\share\\", u"\\\\server\\share\\Vesk\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(BrowsedDestPath(c.Folder, u"Vesk")), Utf8(c.Expected)) << Utf8(c.Folder);
}

TEST(SetupPage, KindSwitchMovesTheDestinationOnlyWhereItMust) {
  const std::u16string_view normal = u"C:\\Program Files\\Vesk\\";
  const std::u16string_view desktop = u"C:\\Users\\me\\Desktop\\Vesk\\";
  struct Case {
    bool Portable, InProgramFiles;
    std::u16string_view Dest;
    std::optional<std::u16string> Expected;
  };
  const Case cases[] = {
      // Portable never below Program Files: to the default portable folder.
      {true, true, normal, std::u16string(desktop)},
      {true, true, u"C:\\Program Files\\Other\\", std::u16string(desktop)},
      // Elsewhere a portable copy stays where the user put it.
      {true, false, u"D:\\Vesk\\", std::nullopt},
      // Back to normal from the default portable folder (any case): the default folder.
      {false, false, desktop, std::u16string(normal)},
      {false, false, u"c:\\users\\ME\\desktop\\vesk\\", std::u16string(normal)},
      // A folder the user chose stays.
      {false, false, u"D:\\Vesk\\", std::nullopt},
      {false, true, normal, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto moved = KindSwitchDestPath({c.Portable, c.InProgramFiles, c.Dest, normal, desktop});
    EXPECT_EQ(Utf8(moved.value_or(u"(stays)")), Utf8(c.Expected.value_or(u"(stays)"))) << Utf8(c.Dest);
  }
}

TEST(SetupPage, WarningsByState) {
  using Keys = std::vector<std::u16string_view>;
  struct Case {
    TSetupState State;
    Keys Expected;
  };
  const Case cases[] = {
      {{false, false, false}, {}},
      {{true, false, false}, {u"W1"}},
      {{false, true, false}, {u"W3"}},
      {{false, false, true}, {u"W4"}},
      {{false, true, true}, {u"W3", u"W4"}},
      {{true, true, true}, {u"W1", u"W3", u"W4"}},
      // What is in the folder: the same version again, or another one installed over.
      {{false, false, false, true}, {u"W5"}},
      {{false, false, true, false, true}, {u"W6", u"W4"}},
      // Files of the folder named like the product's: saved and put back, and said so.
      {{false, false, true, false, false, TDestinationProblem::None, 2}, {u"W4", u"W4N"}},
      {{false, false, false, false, false, TDestinationProblem::None, 2}, {}},
      // A folder that cannot be the destination: its reason alone, nothing about what it holds.
      {{true, true, true, false, false, TDestinationProblem::Relative}, {u"DestRelative"}},
      {{false, false, false, false, false, TDestinationProblem::NotEnoughSpace}, {u"DestNoSpace"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SetupWarnings(c.State), c.Expected);
}

}  // namespace
