#include "uxl/mui/language_list.h"

#include "uxl/fileformats/ini_file.h"
#include "uxl/mui/localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using uxl::TUXLLanguageList;

struct Language {
  const char16_t* Name;
  int32_t LangId;
};

TUXLLanguageList ListOf(const std::vector<Language>& languages) {
  TUXLLanguageList list;
  int data = 0;
  for (const Language& l : languages) {
    uxl::TUXLLangInfo info;
    info.Name = l.Name;
    info.LangId = l.LangId;
    list.Add(info, data++);
  }
  return list;
}

std::vector<std::u16string> Names(const TUXLLanguageList& list) {
  std::vector<std::u16string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.Items(i).Name);
  return names;
}

TEST(LanguageList, KeepsItemsSortedByNameWithEqualNamesInArrivalOrder) {
  const TUXLLanguageList list =
      ListOf({{u"Russian", 1049}, {u"english", 1033}, {u"", 0}, {u"Deutsch", 1031}, {u"English", 2057}});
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
  for (const Case& c : cases) {
    TUXLLanguageList list = ListOf(c.Languages);
    list.SelectDefault(c.User);
    EXPECT_EQ(list.ItemIndex(), c.ItemIndex)
        << "user " << c.User << ", " << c.Languages.size() << " languages";
    EXPECT_EQ(list.SelectedIndex(), c.Selected)
        << "user " << c.User << ", " << c.Languages.size() << " languages";
  }
}

TEST(LanguageList, SelectionFollowsItsItemWhenOthersAreInsertedBeforeIt) {
  TUXLLanguageList list = ListOf({{u"Russian", 1049}});
  list.SelectDefault(1049);
  uxl::TUXLLangInfo info;
  info.Name = u"English";
  list.Add(info, 1);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(list.SelectedIndex(), 0);
}

// A language file's facts as the list reads them: a missing, empty or
// damaged "Icon" is an item without a flag, never a failure.
TEST(LanguageList, ReadsNameLanguageAndIconOfALanguageFile) {
  struct Case {
    const char16_t* Icon;  // null: no "Icon" key
    std::vector<uint8_t> Bytes;
  } const cases[] = {
      {u"00000100FF", {0x00, 0x00, 0x01, 0x00, 0xFF}},
      {u"0000010", {}},  // odd number of digits
      {u"00GG0100", {}},
      {u"", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) {
    uxl::TUXLIniFile ini;
    ini.WriteString(u"File", u"Name", u"Русский");
    ini.WriteString(u"File", u"LangId", u"1049");
    if (c.Icon) ini.WriteString(u"File", u"Icon", c.Icon);
    TUXLLanguageList list;
    list.AddFile(ini, 7);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).Name, u"Русский");
    EXPECT_EQ(list.Items(0).LangId, 1049);
    EXPECT_EQ(list.Items(0).Data, 7);
    EXPECT_EQ(list.Items(0).Icon, c.Bytes) << (c.Icon ? "damaged or valid icon" : "no icon");
  }
}

}  // namespace
