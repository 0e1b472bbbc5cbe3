#include "tests/installer/core/engine_test_support.h"

#include "installer/core/installer.h"
#include "installer/core/language_list.h"
#include "installer/core/resources.h"
#include "installer/ui/language_dialog.h"
#include "uxl/fileformats/ini_file.h"
#include "uxl/fileformats/string_list.h"
#include "uxl/mui/language_list.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

// The engine test setup offers English (1033), Deutsch (1031) and two
// dialects without a language id; none of them has a flag.
class LanguageFiles : public TEngineTest {};

TEST_F(LanguageFiles, ListsEveryLanguageFileOfTheSetupByDisplayName) {
  TInstallerResources& resources = Make(u"/AUTO").Resources();
  uxl::TUXLLanguageList list;
  uxl::TUXLIniFile ini;
  EnumLanguageFiles(resources, ini, [&](int index) { list.AddFile(ini, index); });
  std::vector<std::u16string> names;
  for (int i = 0; i < list.Count(); ++i) {
    names.push_back(list.Items(i).Name);
    EXPECT_TRUE(list.Items(i).Icon.empty());
    const std::u16string file = resources.Languages().Strings(list.Items(i).Data);
    EXPECT_EQ(list.Items(i).Name == u"Deutsch", file == u"German.lng") << uxl::text::ToUtf8(file);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Deutsch", u"Dialect ten", u"Dialect two", u"English"}));

  struct {
    int32_t User;
    const char16_t* File;
  } const cases[] = {{1031, u"German.lng"}, {1033, u"English.lng"}, {1049, u"English.lng"}};
  for (const auto& c : cases)
    EXPECT_EQ(SelectDefaultLanguageFile(resources, c.User), c.File) << "user " << c.User;
}

// An automatic run builds the language window's list but shows no window:
// this test has no display, so a window would fail the call.
TEST_F(LanguageFiles, AutomaticRunTakesThePreselectionWithoutAWindow) {
  TInstallerResources& resources = Make(u"/AUTO").Resources();
  EXPECT_EQ(TInstallerLanguageDialog::SelectLanguageFile(resources),
            SelectDefaultLanguageFile(resources, UserDefaultUILanguage()));
  TInstallerLanguageDialog dialog(resources);
  dialog.Populate();
  EXPECT_EQ(dialog.Languages().Count(), 4);
  EXPECT_EQ(dialog.Handle(), nullptr);
}

}  // namespace
}  // namespace engine_test
