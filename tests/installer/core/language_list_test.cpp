/*
 * Tests the language list that the setup's language choice is built from. ListOf adds languages in
 * a given order and uses each one's position as its Data. The list keeps its items sorted by name,
 * so a sorted index and the original position can differ. The default selection is then checked as
 * both the sorted ItemIndex and the Data-based SelectedIndex. A final fixture lists the engine
 * test setup's real language files and picks the default file for several user language ids.
 */
#include "tests/installer/core/engine_test_support.h"

#include "installer/core/installer.h"
#include "installer/core/language_list.h"
#include "installer/core/resources.h"
#include "uxl/mui/localization.h"
#include "uxl/text/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine_test {
namespace {

using namespace installer;

struct Language {
  const char16_t* Name;
  int32_t LangId;
};

// Data is each language's position in the input, which stands for its index among the files.
TInstallerLanguageList ListOf(const std::vector<Language>& languages) {
  TInstallerLanguageList list;
  int data = 0;
  for (const Language& l : languages) {
    uxl::TUXLLangInfo info;
    info.Name = l.Name;
    info.LangId = l.LangId;
    list.Add(info, data++);
  }
  return list;
}

std::vector<std::u16string> Names(const TInstallerLanguageList& list) {
  std::vector<std::u16string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i).Name);
  return names;
}

TEST(LanguageList, KeepsItemsSortedByNameWithEqualNamesInArrivalOrder) {
  const TInstallerLanguageList list =
      ListOf({{u"Russian", 1049}, {u"english", 1033}, {u"", 0}, {u"Deutsch", 1031}, {u"English", 2057}});
  // "english" and "English" compare equal and keep their arrival order, positions 1 and 4. The
  // empty name sorts first.
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"", u"Deutsch", u"english", u"English", u"Russian"}));
  // Data stays the position the item came in with.
  EXPECT_EQ(list.Items(3).Data, 4);
  EXPECT_EQ(list.Items(4).Data, 0);
}

TEST(LanguageList, SelectsTheUsersLanguageThenEnglishThenTheFirst) {
  // Russian sorts after English and came first: the selected index is its
  // position among the files, not in the sorted list.
  struct Case {
    std::vector<Language> Languages;
    int32_t User;
    int ItemIndex;
    int Selected;
  } const cases[] = {
      {{{u"Russian", 1049}, {u"English", 1033}}, 1049, 1, 0},
      {{{u"Russian", 1049}, {u"English", 1033}}, 2057, 0, 1},
      {{{u"Russian", 1049}, {u"English", 1033}}, 1033, 0, 1},
      // Two files of one language: the first by name wins.
      {{{u"Ukrainian", 1058}, {u"Russian (old)", 1049}, {u"Russian", 1049}}, 1049, 0, 2},
      // Neither the user's language nor English: the first item.
      {{{u"Russian", 1049}, {u"Deutsch", 1031}}, 1036, 0, 1},
      {{}, 1049, -1, -1},
  };
  // The empty case shows that nothing is selected, with both indices at -1.
  for (const Case& c : cases) {
    TInstallerLanguageList list = ListOf(c.Languages);
    list.SelectDefault(c.User);
    EXPECT_EQ(list.ItemIndex(), c.ItemIndex)
        << "user " << c.User << ", " << c.Languages.size() << " languages";
    EXPECT_EQ(list.SelectedIndex(), c.Selected)
        << "user " << c.User << ", " << c.Languages.size() << " languages";
  }
}

TEST(LanguageList, SelectionFollowsItsItemWhenOthersAreInsertedBeforeIt) {
  TInstallerLanguageList list = ListOf({{u"Russian", 1049}});
  list.SelectDefault(1049);
  uxl::TUXLLangInfo info;
  info.Name = u"English";
  // English sorts before Russian, so Russian's index moves from 0 to 1 while its Data stays 0.
  list.Add(info, 1);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(list.SelectedIndex(), 0);
}

// The engine test setup offers English (1033), Deutsch (1031) and two
// dialects without a language id.
class LanguageFiles : public TEngineTest {};

TEST_F(LanguageFiles, ListsEveryLanguageFileOfTheSetupByDisplayName) {
  TInstallerResources& resources = Make(u"/AUTO").Resources();
  TInstallerLanguageList list;
  // Data of each item indexes resources.Languages(), which is how the file name is found below.
  list.EnumLanguages(resources);
  EXPECT_EQ(Names(list),
            (std::vector<std::u16string>{u"Deutsch", u"Dialect ten", u"Dialect two", u"English"}));
  for (int i = 0; i < list.Count(); ++i) {
    const std::u16string file = resources.Languages().Strings(list.Items(i).Data);
    EXPECT_EQ(list.Items(i).Name == u"Deutsch", file == u"German.lng") << uxl::text::ToUtf8(file);
  }

  struct {
    int32_t User;
    const char16_t* File;
  } const cases[] = {{1031, u"German.lng"}, {1033, u"English.lng"}, {1049, u"English.lng"}};
  for (const auto& c : cases)
    EXPECT_EQ(SelectDefaultLanguageFile(resources, c.User), c.File) << "user " << c.User;
}

}  // namespace
}  // namespace engine_test
